/*
 * Answers and saves the HTTPS certificate record, whose bytes from 16 on are laid out differently
 * in an answer and in a save. StructToJson reads a size text there and the file area as text.
 * SaveAll starts from a copy of the held record, lets JsonToStruct set the switches, has LoadFiles
 * fetch the two files and PutFiles lay them out, then sends the record and holds it. Each check
 * comes before the send, so a save that stops early leaves the held record alone.
 */
#include "SXHTTPS.h"

#include <algorithm>

#include "CertificateFile.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace sxhttps_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using HttpsEnable = ParamField<4, uint8_t>;
using FileType = ParamField<5, uint8_t>;
using FileExist = ParamField<6, uint8_t>;
// 7 to 15 are reserved.
using FileSizeText = ParamText<16, 40>;
using CertificateBytes = ParamField<16, uint32_t>;
using KeyBytes = ParamField<20, uint32_t>;
using FileBuff = ParamText<SXHTTPS::kFileArea, SXHTTPS::kFileRoom>;
// In an answer, bytes 16 to 55 are the size text; in a save, the two lengths take the first eight
// of them. Whatever lies from here on is therefore rebuilt for a save and not carried over.
constexpr std::size_t kCleared = 16;
static_assert(SXHTTPS::kFileArea + SXHTTPS::kFileRoom == SXHTTPS::kRecordBytes, "the file area ends the record");

// A key given as null counts as not given, so a null "CerFile" makes a save without files.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace sxhttps_layout
}  // namespace

SXHTTPS::SXHTTPS() : ParamSinglePage(kMessage, Read::ChannelMask) {}

Json::Value SXHTTPS::StructToJson(const Record& record)
{
    using namespace sxhttps_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    out["HttpsEnable"] = get<HttpsEnable>(record);
    out["FileType"] = get<FileType>(record);
    out["FileExist"] = get<FileExist>(record);
    out["FileSize"] = vnparam::get_text<FileSizeText>(record);
    out["Filebuff"] = vnparam::get_text<FileBuff>(record);
    return out;
}

void SXHTTPS::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace sxhttps_layout;
    vnparam::put<HttpsEnable>(record, in.asInt("HttpsEnable"));
    vnparam::put<FileType>(record, in.asInt("FileType"));
    // Without this key the flag of the held record is sent back as it was.
    if (present(in, "FileExist")) vnparam::put<FileExist>(record, in.asInt("FileExist"));
}

int SXHTTPS::LoadFiles(const std::string& certificatePath, const std::string& keyPath,
                       std::vector<uint8_t>& certificate, std::vector<uint8_t>& key)
{
    using vnparam::CertificateFile;
    const CertificateFile::Load first = CertificateFile::load(certificatePath, kFileRoom, certificate);
    // The key's room is what the certificate leaves; when the certificate alone is too
    // large, the key is still opened, since a file that does not open is reported first.
    const std::size_t room = first == CertificateFile::Load::Done ? kFileRoom - certificate.size() : kFileRoom;
    // After a certificate of 4,000 bytes the key may take up to 6,240.
    const CertificateFile::Load second = CertificateFile::load(keyPath, room, key);
    int result = kSaveDone;
    if (first == CertificateFile::Load::NotOpened || second == CertificateFile::Load::NotOpened) {
        result = kFileNotOpened;
    } else if (first == CertificateFile::Load::TooLarge || second == CertificateFile::Load::TooLarge) {
        result = kFilesTooLarge;
    }
    // When one file fails, the other one's bytes are dropped too, so the caller is not left with
    // half a pair.
    if (result != kSaveDone) {
        certificate.clear();
        key.clear();
    }
    return result;
}

bool SXHTTPS::PutFiles(Record& record, const std::vector<uint8_t>& certificate, const std::vector<uint8_t>& key)
{
    using namespace sxhttps_layout;
    // The first test guarantees that the subtraction cannot wrap below zero. With a certificate of
    // 10,000 bytes, a key of 240 fits and one of 241 does not.
    if (certificate.size() > kFileRoom || key.size() > kFileRoom - certificate.size()) return false;
    // This has to come before the lengths are written, since they lie inside the cleared range. It
    // also removes the tail of a longer pair from an earlier save.
    std::fill(record.begin() + kCleared, record.end(), uint8_t(0));
    vnparam::put<CertificateBytes>(record, int64_t(certificate.size()));
    vnparam::put<KeyBytes>(record, int64_t(key.size()));
    uint8_t* area = record.data() + kFileArea;
    std::copy(certificate.begin(), certificate.end(), area);
    std::copy(key.begin(), key.end(), area + certificate.size());
    return true;
}

int SXHTTPS::SaveAll(std::string text)
{
    using namespace sxhttps_layout;
    std::vector<Record> records;
    // There must be exactly one held record to build on; otherwise the save fails before its text
    // is even parsed.
    if (!held().get(deviceId(), records) || records.size() != 1) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    Record record = records.front();
    vnparam::ParamJsonIn in(object);
    JsonToStruct(in, record);
    // When just one of the two keys is given, neither path is read, so a wrong type in it does not
    // fail the save.
    const bool withFiles = present(in, "CerFile") && present(in, "KeyFile");
    const std::string certificatePath = withFiles ? in.asString("CerFile") : std::string();
    const std::string keyPath = withFiles ? in.asString("KeyFile") : std::string();
    if (!in.ok()) return kSaveFailed;

    std::vector<uint8_t> certificate;
    std::vector<uint8_t> key;
    if (withFiles) {
        const int loaded = LoadFiles(certificatePath, keyPath, certificate, key);
        if (loaded != kSaveDone) return loaded;
    }
    // Runs without files as well: two empty vectors then give zero lengths and a cleared area.
    if (!PutFiles(record, certificate, key)) return kFilesTooLarge;
    vnparam::set_record_size(record);
    const int result = vnparam::ParamExchange::send(device(), kMessage, record.data(), nullptr, 0);
    held().set(deviceId(), {record});
    return vnparam::save_result(result);
}
