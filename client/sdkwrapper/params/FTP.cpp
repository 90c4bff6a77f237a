/*
 * Reads the upload settings from the device, answers them as one JSON object and writes an edited
 * object back. The bytes of the last successful query are held per device, and a save lays the new
 * values over a copy of them, so a query has to come before the first save and whatever the JSON
 * does not cover goes back unchanged. StructToJson and JsonToStruct do the conversion without
 * touching the device, which lets Form run them on cleared records to describe the page.
 */
#include "FTP.h"

#include <vector>

#include "ParamByteKey.h"
#include "ParamChannelMaskRequest.h"
#include "ParamExchange.h"
#include "ParamFormProbe.h"
#include "ParamItems.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"
#include "ParamPort.h"
#include "ParamSecret.h"
#include "ParamWriteProbe.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ftp_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;

struct Text {
    std::size_t offset;
    std::size_t width;
    const char* key;
    bool secret = false;
};
// From 288 on the fields lie end to end: 416 + 4096 = 4512, then 4576, 8672 and finally 8736,
// where "EncMode" begins. A width set too large would run into the next field.
constexpr Text kTexts[] = {
    {4, 16, "FtpIpAddr"},     {20, 64, "FtpLoginName"},   {84, 64, "FtpLoginPwd", true},  {288, 64, "FtpServer2"},
    {352, 64, "FtpIpAddr2"},  {416, 4096, "CertPem"},     {4512, 64, "CertPwd", true},    {4576, 4096, "PrivateKey", true},
    {8672, 64, "PrivateKeyPwd", true},
};
// The remote path is handed out over its 128 bytes, but a save writes only the first 96;
// bytes 256 to 287 keep what the device sent.
constexpr Text kFilePath = {160, 128, "FilePath"};
constexpr std::size_t kFilePathSaved = 96;
constexpr Text kFileName = {8776, 16, "FileName"};

using FtpPort = ParamField<148, uint32_t>;
using SendFileSize = ParamField<156, uint32_t>;
constexpr ParamByteKey kBytes[] = {
    vnparam::byte_switch(152, "UseFtp"),          vnparam::byte_switch(153, "VideoSwitch"),
    vnparam::byte_switch(155, "useFtpIpAddr2", false),
    {8736, "EncMode"},        {8737, "PicResolution"}, {8738, "PicQulity"},
    {8739, "VideoStreamType"}, vnparam::byte_switch(8740, "EnNormalVideo"), {8741, "MaxPackInterval"},
    {8774, "VideoFormat"},
};
// Kept as the device sent them unless the save gives them.
constexpr ParamByteKey kOptionalBytes[] = {{8775, "FileMode"}, {8792, "PhotoSize"}};
constexpr std::size_t kNormalVideoSwitch = 8742;
constexpr std::size_t kSwitches = 32;
static_assert(kNormalVideoSwitch + kSwitches == 8774, "the switches end where the video format begins");

using ReqTypeMask = ParamField<9, uint8_t>;

// A key given as null counts as missing, so the device's value stays.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace ftp_layout
}  // namespace

FTP::FTP() = default;

Json::Value FTP::StructToJson(const Record& record, const Element& element)
{
    using namespace ftp_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    for (const Text& text : kTexts) {
        out[text.key] = vnparam::get_text_kind(record.data(), kRecordBytes, text.offset, text.width, text.key, text.secret);
    }
    out[kFilePath.key] = vnparam::read_text(record.data(), kRecordBytes, kFilePath.offset, kFilePath.width);
    out[kFileName.key] = vnparam::read_text(record.data(), kRecordBytes, kFileName.offset, kFileName.width);
    out["FtpPort"] = Json::UInt(get<FtpPort>(record));
    out["SendFileSize"] = Json::UInt(get<SendFileSize>(record));
    vnparam::byte_keys_to_json(record, kBytes, out);
    // Optional only for a save: these keys are handed out like the others.
    vnparam::byte_keys_to_json(record, kOptionalBytes, out);
    out["NormalVideoSwitch"] = vnparam::ParamItems::plainArray(record.data() + kNormalVideoSwitch, kSwitches);
    out["ReqTypeMask"] = get<ReqTypeMask>(element);
    return out;
}

// Works in place and carries on after a refused value, so callers pass copies and check in.ok()
// before using them.
void FTP::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, Element& element)
{
    using namespace ftp_layout;
    using vnparam::put;
    for (const Text& text : kTexts) {
        vnparam::put_text_kind(in, text.key, record.data(), kRecordBytes, text.offset, text.width, text.secret);
    }
    // A path handed out longer than the saved part goes back as the device sent it; a changed
    // one must fit the saved part.
    const std::string path = in.asString(kFilePath.key);
    // Read before anything is written to the path, and compared in the form in which it was handed
    // out, because that is what an unedited save returns. A path of 110 characters that comes back
    // unchanged is therefore not measured against the 96-byte limit.
    const std::string held = vnparam::read_text(record.data(), kRecordBytes, kFilePath.offset, kFilePath.width);
    if (path != vnparam::ParamJsonText::handedOut(held)) {
        vnparam::write_text(record.data(), kRecordBytes, kFilePath.offset, kFilePathSaved, path);
    }
    if (present(in, kFileName.key)) {
        vnparam::write_text(record.data(), kRecordBytes, kFileName.offset, kFileName.width, in.asString(kFileName.key));
    }
    // Unsigned fields are handed out unsigned; a negative or too large number is refused whole.
    vnparam::put_port<FtpPort>(record, in, "FtpPort");
    // Read as 64 bits because the field is a uint32: 3,000,000,000 is a valid value but exceeds an
    // int.
    put<SendFileSize>(record, in.asInt64("SendFileSize"));
    vnparam::byte_keys_from_json(in, kBytes, record);
    for (const ParamByteKey& key : kOptionalBytes) {
        if (present(in, key.key)) record[key.offset] = in.asByte(key.key);
    }
    vnparam::ParamItems::readPlainArray(in, in.array("NormalVideoSwitch"), record.data() + kNormalVideoSwitch,
                                        kSwitches);
    // Written even if the device sent no element; SaveAll then leaves the element out of what it
    // sends.
    put<ReqTypeMask>(element, in.asInt("ReqTypeMask"));
}

std::string FTP::QueryAll(bool defaults)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    // Cleared before the device is asked, so after a failed query a save is refused instead of
    // building on older bytes.
    held_.clear(id);
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    vnparam::ParamQuery query;
    query.command = kMessage;
    // Only a pointer is stored, so the mask has to live until the query returns.
    query.block = &mask;
    // The settings record arrives as the header of the reply, and the 12-byte elements as its
    // list.
    query.headerBytes = kRecordBytes;
    query.recordBytes = kElementBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = ParamExchange::query(device(), query, reply);
    if (result == ParamExchange::kFailed) return kAnswerFailed;
    // With defaults set, a refusal falls through and the zeroed record below is answered.
    if (result == ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    Held held;
    // Bounded by both sizes: a short reply leaves the rest zero, a long one is cut.
    for (std::size_t i = 0; i < kRecordBytes && i < reply.header.size(); ++i) held.record[i] = reply.header[i];
    // A later element replaces an earlier one: the last is kept.
    if (!reply.records.empty()) {
        const std::vector<uint8_t>& last = reply.records.back();
        for (std::size_t i = 0; i < kElementBytes && i < last.size(); ++i) held.element[i] = last[i];
        held.hasElement = true;
    }
    const std::string answer = vnparam::ParamJsonText::answer(StructToJson(held.record, held.element));
    // A defaults read is held as well, so a save after it starts from the default bytes.
    if (result == ParamExchange::kDone && !reply.header.empty()) held_.set(id, {held});
    return answer;
}

ParamForm FTP::Form() const
{
    Record record = vnparam::sized_record<kRecordBytes>();
    const Element element = vnparam::sized_record<kElementBytes>();
    // The lambda captures the record by reference, so each call converts the bytes as they stand
    // at that moment.
    ParamForm form = vnparam::ParamFormProbe::describe(record.data(), kRecordBytes,
                                                       [&] { return StructToJson(record, element); });
    // The element's keys as well: a save writes both.
    vnparam::ParamWriteProbe::describe(form, StructToJson(record, element),
                                       [&](const Json::Value& answer, std::vector<uint8_t>& bytes) {
                                           // A fresh copy for each answer, so values written for
                                           // one do not carry over to the next.
                                           Held written{record, element, true};
                                           vnparam::ParamJsonIn in(answer);
                                           JsonToStruct(in, written.record, written.element);
                                           bytes.assign(written.record.begin(), written.record.end());
                                           // The element follows the record, which puts
                                           // "ReqTypeMask" at 8800 + 9 = 8809 of the joined bytes.
                                           bytes.insert(bytes.end(), written.element.begin(), written.element.end());
                                           return in.ok();
                                       });
    return form;
}

int FTP::SaveAll(std::string text)
{
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    std::vector<Held> records;
    // Without a held record there is nothing to keep the uncovered bytes from, so the save fails
    // before the text is parsed.
    if (!held_.get(id, records) || records.size() != 1) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    // A copy: if the JSON is refused below, the held bytes stay as they were.
    Held held = records.front();
    vnparam::ParamJsonIn in(object);
    JsonToStruct(in, held.record, held.element);
    if (!in.ok()) return kSaveFailed;
    vnparam::set_record_size(held.record);
    vnparam::set_record_size(held.element);
    // Without a held element the list is sent as a null pointer with a count of 0, not as a zeroed
    // element.
    const int result = vnparam::ParamExchange::send(device(), kMessage, held.record.data(),
                                                    held.hasElement ? held.element.data() : nullptr,
                                                    held.hasElement ? 1 : 0);
    // What was sent becomes the base of the next save, so several saves can follow one query.
    held_.set(id, {held});
    return vnparam::save_result(result);
}
