/*
 * Packs a certificate file into a record and sends it. SaveAll parses the text, BuildRecord reads
 * the values, loads the file and lays out the bytes, and the send happens only once that has
 * succeeded. No record is held between saves, so no query has to come first.
 */
#include "SendCertificate.h"

#include <algorithm>
#include <vector>

#include "CertificateFile.h"
#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace certificate_layout {

using vnparam::ParamField;

using CerType = ParamField<4, int32_t>;
using FileBytes = ParamField<5128, uint32_t>;
// 5132 to the end are reserved and stay zero.
static_assert(SendCertificate::kFileArea + SendCertificate::kFileRoom == 5128, "the length follows the area");

}  // namespace certificate_layout
}  // namespace

SendCertificate::SendCertificate() = default;

int SendCertificate::BuildRecord(const Json::Value& object, Record& record)
{
    using namespace certificate_layout;
    vnparam::ParamJsonIn in(object);
    const int32_t type = in.asInt("CerType");
    const bool install = in.asBool("bInstall");
    const std::string path = in.asString("filePath");
    // Checked before the disk is touched, so values of the wrong type open no file.
    if (!in.ok()) return kSaveFailed;
    std::vector<uint8_t> file;
    // When clearing, the path is not used and the vector stays empty, which gives a length of 0.
    if (install && vnparam::CertificateFile::load(path, kFileRoom, file) != vnparam::CertificateFile::Load::Done) {
        return kSaveFailed;
    }
    record = vnparam::sized_record<kRecordBytes>();
    vnparam::put<CerType>(record, type);
    vnparam::put<FileBytes>(record, int64_t(file.size()));
    std::copy(file.begin(), file.end(), record.begin() + kFileArea);
    return kSaveDone;
}

int SendCertificate::SaveAll(std::string text)
{
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    Record record{};
    if (BuildRecord(object, record) != kSaveDone) return kSaveFailed;
    return vnparam::save_result(vnparam::ParamExchange::send(device(), kMessage, record.data(), nullptr, 0));
}
