#include "file/LocalFileList.h"

#include <cstring>

#include "FrameHeadRules.h"
#include "RecordFileFactory.h"

std::string CLocalFileList::BoundedText(const char* field, std::size_t width)
{
    if (field == nullptr || width == 0) {
        return std::string();
    }
    const void* end = std::memchr(field, '\0', width - 1);
    const std::size_t length = end == nullptr ? width - 1 : std::size_t(static_cast<const char*>(end) - field);
    return std::string(field, length);
}

std::vector<CLocalFileList::Entry> CLocalFileList::FromText(const char* entries, unsigned long count)
{
    std::vector<Entry> list;
    if (entries == nullptr) {
        return list;
    }
    const auto* text = reinterpret_cast<const VNPlayFileListTextEntry*>(entries);
    for (unsigned long i = 0; i < count; ++i) {
        Entry e;
        e.path = BoundedText(text[i].path, sizeof text[i].path);
        e.startTime = text[i].startTime;
        e.endTime = text[i].endTime;
        list.push_back(std::move(e));
    }
    return list;
}

namespace {

// Both list records: entries with a path, times, a carried block and a password, each
// text read within its own field.
template <typename Param>
std::vector<CLocalFileList::Entry> EntriesOf(const Param* param)
{
    std::vector<CLocalFileList::Entry> list;
    if (param == nullptr || param->entries == nullptr) {
        return list;
    }
    for (int32_t i = 0; i < param->count; ++i) {
        const auto& in = param->entries[i];
        CLocalFileList::Entry e;
        e.path = CLocalFileList::BoundedText(in.path, sizeof in.path);
        e.startTime = in.startTime;
        e.endTime = in.endTime;
        std::memcpy(e.carried, in.carried, sizeof e.carried);
        // Protected private files open through a list only with their password.
        e.password = CLocalFileList::BoundedText(in.password, sizeof in.password);
        list.push_back(std::move(e));
    }
    return list;
}

} // namespace

std::vector<CLocalFileList::Entry> CLocalFileList::FromParam(const VNPlayNewOpenPlayFileListExParam* param)
{
    return EntriesOf(param);
}

std::vector<CLocalFileList::Entry> CLocalFileList::FromParam(const VNPlayNewOpenPlayFileListExParamV1* param)
{
    return EntriesOf(param);
}

int CLocalFileList::OpenReader(const char* path, const char* password, bool checkPassword,
                               std::unique_ptr<CBaseRecordFile>* reader)
{
    reader->reset();
    std::unique_ptr<CBaseRecordFile> file = NewRecordFileForPath(path);
    if (file == nullptr) {
        return -1;
    }
    const int rc = file->Open(path, true, password, checkPassword, nullptr);
    if (rc != 0) {
        return rc;
    }
    *reader = std::move(file);
    return 0;
}

int CLocalFileList::OpenFile(const char* path, const char* password)
{
    CloseFile();
    std::unique_ptr<CBaseRecordFile> file;
    const int rc = OpenReader(path, password, true, &file);
    if (rc != 0) {
        return rc;
    }
    m_file = std::move(file);
    m_buffer.assign(std::size_t(kFrameBufferSize), 0);
    return 0;
}

int CLocalFileList::OpenEntry(std::size_t index)
{
    const Entry& e = m_entries[index];
    m_current = index;
    return OpenFile(e.path.c_str(), e.password.empty() ? nullptr : e.password.c_str());
}

int CLocalFileList::OpenList(std::vector<Entry> entries)
{
    Clear();
    m_entries = std::move(entries);
    int rc = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        rc = OpenEntry(i);
        if (rc == 0) {
            return 0;
        }
    }
    m_current = 0;
    return rc;
}

bool CLocalFileList::OpenNext()
{
    // The file at its end stays open when no later entry opens, so that a seek still finds it.
    for (std::size_t i = m_current + 1; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        std::unique_ptr<CBaseRecordFile> next;
        if (OpenReader(e.path.c_str(), e.password.empty() ? nullptr : e.password.c_str(), true, &next) == 0) {
            CloseFile();
            m_file = std::move(next);
            m_current = i;
            return true;
        }
    }
    return false;
}

bool CLocalFileList::OpenForTime(uint64_t* time)
{
    CloseFile();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].endTime <= *time) {
            continue;
        }
        if (*time < m_entries[i].startTime) {
            *time = m_entries[i].startTime;
        }
        if (OpenEntry(i) == 0) {
            m_file->SeekByTime(*time);
            return true;
        }
    }
    return false;
}

void CLocalFileList::CloseFile()
{
    if (m_file != nullptr) {
        m_file->Close();
        m_file.reset();
    }
}

void CLocalFileList::Clear()
{
    CloseFile();
    m_entries.clear();
    m_current = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

__VN_FRAME_S__* CLocalFileList::ReadFrame(int* size)
{
    if (m_file == nullptr || m_buffer.size() < std::size_t(kFrameBufferSize)) {
        return nullptr;
    }
    int got = kFrameBufferSize;
    if (m_file->ReadFrame(m_buffer.data(), got) != 0 || got < int(VN_FRAME_HEAD_SIZE) || got > kFrameBufferSize) {
        return nullptr;
    }
    // The reader's answer is checked again: a head whose payload runs past what was read
    // is the end of this file, never a read past the buffer.
    auto* frame = reinterpret_cast<__VN_FRAME_S__*>(m_buffer.data());
    const uint64_t whole = uint64_t(VN_FRAME_HEAD_SIZE) + frame->FrameSize;
    if (whole > uint64_t(got)) {
        return nullptr;
    }
    *size = int(whole);
    return frame;
}
