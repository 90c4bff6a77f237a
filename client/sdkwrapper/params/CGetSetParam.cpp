#include "params/CGetSetParam.h"

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CVNDevice.h"
#include "ParamQueryFailure.h"
#include "VNNet.h"
#include "connection.h"
#include "json_read.h"
#include "wrapper_log.h"

static_assert(sizeof(CGetSetParam::FileBlock) == 393256, "parameter file block is 393,256 bytes");
static_assert(offsetof(CGetSetParam::FileBlock, totalLength) == 0, "total length at 0");
static_assert(offsetof(CGetSetParam::FileBlock, dataLength) == 4, "data length at 4");
static_assert(offsetof(CGetSetParam::FileBlock, name) == 8, "file name at 8");
static_assert(offsetof(CGetSetParam::FileBlock, data) == 40, "data at 40");
static_assert(sizeof(VNNetParamImportParam) == CGetSetParam::kHeadBytes, "the SDK's block head is 40 bytes");

namespace {

constexpr const char* kPartialSuffix = ".part";

// The two texts of a request; false when the text is no JSON object or either key holds
// anything but text (a missing key reads as empty).
bool readRequest(const std::string& text, std::string& path, std::string& name)
{
    Json::Value request;
    if (!vnwrap::parse_object(text.c_str(), request)) return false;
    for (const char* key : {"filePath", "fileName"}) {
        const Json::Value* v = request.find(key, key + std::strlen(key));
        if (v != nullptr && !v->isString()) return false;
    }
    path = vnwrap::read_string(request, "filePath");
    name = vnwrap::read_string(request, "fileName");
    // A text with an inner NUL would name another file than the one asked for.
    return path.find('\0') == std::string::npos && name.find('\0') == std::string::npos;
}

// The whole file, at most `limit` bytes; false when it cannot be opened or read, or is
// longer. Read to its end rather than sized first, so that a file that is no regular file
// (a device, a pipe) is still bounded.
bool readFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    out.assign(limit + 1, 0);
    std::size_t got = 0;
    while (got < out.size()) {
        const std::size_t n = std::fread(out.data() + got, 1, out.size() - got, file);
        if (n == 0) break;
        got += n;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || got > limit) return false;
    out.resize(got);
    return true;
}

// The reason of a failed export: `kind` "empty" (the device sent no bytes), "unusable" (what
// it sent is no backup: `bytes` of it) or "unwritten" (the file `file`, by its name alone,
// could not be written: `error`).
void failExport(const char* kind, uint32_t bytes = 0, const std::string& file = std::string(),
                const std::string& error = std::string())
{
    Json::Value reason(Json::objectValue);
    reason["Export"] = kind;
    if (std::strcmp(kind, "unusable") == 0) reason["Bytes"] = bytes;
    if (!file.empty()) {
        const std::size_t slash = file.find_last_of('/');
        reason["File"] = slash == std::string::npos ? file : file.substr(slash + 1);
        reason["Error"] = error;
    }
    vnparam::ParamQueryFailure::set(vnwrap::write_json(reason));
}

}  // namespace

CGetSetParam::CGetSetParam() : block_(new FileBlock()) {}

CGetSetParam::~CGetSetParam() = default;

void CGetSetParam::onBackup(void* data, uint32_t size, void* user)
{
    if (data == nullptr || user == nullptr || size == 0) return;
    if (size > kBlockBytes) {
        static_cast<CGetSetParam*>(user)->backupBytes_ = size;
        return;
    }
    auto* page = static_cast<CGetSetParam*>(user);
    page->backupBytes_ = size;
    // The head's data length must lie inside what came: the file is written from it.
    if (size < kHeadBytes) return;
    uint32_t dataLength = 0;
    std::memcpy(&dataLength, static_cast<const uint8_t*>(data) + 4, sizeof dataLength);
    if (dataLength > kDataBytes || dataLength > size - kHeadBytes) {
        vnwrap::log_line("[CGetSetParam] backup of %u bytes names %u data bytes: refused\n", size, dataLength);
        return;
    }
    std::memset(page->block_.get(), 0, sizeof(FileBlock));
    std::memcpy(page->block_.get(), data, size);
    page->backupArrived_ = true;
}

bool CGetSetParam::writeDataPart(const std::string& path, std::string& error) const
{
    const std::string partial = path + kPartialSuffix;
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const std::size_t length = block_->dataLength;
    const bool written = std::fwrite(block_->data, 1, length, file) == length;
    if (!written) error = std::strerror(errno);
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) error = std::strerror(errno);
    if (written && closed && std::rename(partial.c_str(), path.c_str()) != 0) error = std::strerror(errno);
    if (!error.empty()) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

std::string CGetSetParam::QueryAll(std::string data)
{
    std::string path;
    std::string name;
    if (!readRequest(data, path, name) || path.empty()) return kAnswerFailed;
    CVNDevice* dev = device();
    if (dev == nullptr) return kAnswerFailed;
    std::memset(block_.get(), 0, sizeof(FileBlock));
    backupArrived_ = false;
    backupBytes_ = 0;
    VNNetExportBackupParam param{};
    param.userData = this;
    param.callback = &CGetSetParam::onBackup;
    int result = 0;
    {
        const connection::handle_use use(dev->link());
        if (use.get() == nullptr) return kAnswerFailed;
        result = VNNetExportBackupNew(use.get(), &param);
    }
    if (result == 0) return kAnswerFailed;
    if (result == 2) return kAnswerNoRight;
    if (!backupArrived_) {
        vnwrap::log_line("[CGetSetParam] the device sent no usable backup (%u bytes): no file written\n", backupBytes_);
        failExport(backupBytes_ == 0 ? "empty" : "unusable", backupBytes_);
        return kAnswerFailed;
    }
    const std::string target = path + "/" + (name.empty() ? std::string(kDefaultFileName) : name);
    std::string error;
    if (!writeDataPart(target, error)) {
        vnwrap::log_line("[CGetSetParam] the backup could not be written to its file: %s\n", error.c_str());
        failExport("unwritten", 0, target, error);
        return kAnswerFailed;
    }
    return kAnswerDone;
}

int CGetSetParam::SaveAll(std::string text)
{
    std::string path;
    std::string name;
    if (!readRequest(text, path, name)) return kSaveFailed;
    if (!path.empty() && !name.empty()) {
        std::vector<uint8_t> file;
        if (!readFile(path, kDataBytes, file)) {
            vnwrap::log_line("[CGetSetParam] the parameter file cannot be read, or is over %u bytes: nothing sent\n",
                             kDataBytes);
            return kSaveFailed;
        }
        std::memset(block_->name, 0, kNameBytes);
        std::memcpy(block_->name, name.data(), std::min<std::size_t>(name.size(), kNameBytes - 1));
        std::memset(block_->data, 0, kDataBytes);
        if (!file.empty()) std::memcpy(block_->data, file.data(), file.size());
        block_->dataLength = uint32_t(file.size());
        block_->totalLength = uint32_t(file.size()) + kHeadBytes;
    }
    // The SDK sends as many bytes as the head names: never beyond the block.
    if (block_->dataLength > kDataBytes) return kSaveFailed;
    CVNDevice* dev = device();
    if (dev == nullptr) return kSaveFailed;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kSaveFailed;
    const int result = VNNetRemoteParamImportNew(use.get(), reinterpret_cast<const VNNetParamImportParam*>(block_.get()));
    if (result == 1) return kSaveDone;
    if (result == 2) return kSaveNoRight;
    return kSaveFailed;
}
