/*
 * Reads the device's accounts, shows them as JSON and writes edited ones back. Both QueryAll forms
 * and ModifyPassword go through query(), which refills held_ with the head and accounts; SaveAll
 * and ModifyPassword edit a copy of that and pass it to send(), which stores it again. The client
 * kind in kinds_ decides whether passwords are masked, and must be the same for a read and the
 * save that follows, since it also decides which password fields the save writes. CheckPasswords
 * runs before SaveAll edits an account.
 */
#include "SysParamUSer.h"

#include <algorithm>

#include "CVNDevice.h"
#include "ParamExchange.h"
#include "ParamItems.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace user_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using UserRecord = SysParamUSer::UserRecord;

using Password = ParamText<8, 8>;
using Password2 = ParamText<16, 8>;
using UserName = ParamText<24, 10>;
using LongPassword = ParamText<80, 32>;
using UserName2 = ParamText<112, 32>;
static_assert(UserName::offset + UserName::width == 34, "the switches follow the name");

// One record field: its byte offset and the JSON key it is shown under.
struct Key {
    std::size_t offset;
    const char* key;
};
// Single bytes: handed out, and written back where `rights` says.
constexpr Key kSwitches[] = {{34, "HaveSwitch"}, {35, "HaveUser"}};
// Shown but not written by JsonToStruct, so a save returns the held values.
constexpr Key kReadOnly[] = {{36, "UserStatus"}, {37, "PageBit"}};
// Offset 64 is left out because that byte is not a plain value: UserRtsp is one bit of it.
constexpr Key kRightBytes[] = {
    {60, "UserPreview"}, {61, "UserPlayBack"}, {62, "UserBackup"}, {63, "UserPtzControl"}, {65, "OnivfRight"}};
constexpr Key kRightWords[] = {{40, "UserSetRight"},   {44, "PreviewChannel"},   {48, "PlayBackChannel"},
                               {52, "BackupChannel"}, {56, "PtzControlChannel"}};
// Only this bit of byte 64 is shown or changed; the other seven must survive a save.
constexpr std::size_t kRtsp = 64;
constexpr uint8_t kRtspBit = 1u << 4;
// Eight words each.
constexpr Key kExtendedMasks[] = {{144, "PreviewChannel_EX"},
                                  {176, "PlayBackChannel_EX"},
                                  {208, "BackupChannel_EX"},
                                  {240, "PtzControlChannel_EX"}};
constexpr std::size_t kMaskWords = 8;
static_assert(240 + kMaskWords * 4 == SysParamUSer::kUserBytes, "the last extended mask ends the record");

// Fixed texts, so a masked answer does not show how long a password is.
constexpr const char* kShortMask = "********";
constexpr const char* kLongMask = "*************";

// A text up to its first NUL, as the device would hold it.
std::string toNul(const std::string& text)
{
    // Without a NUL, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\0'));
}

}  // namespace user_layout
}  // namespace

SysParamUSer::SysParamUSer() = default;

// Builds one account's answer object. The masked form adds IsHavePsw and bChangedPsw, which the
// plain form does not have; JsonToStruct relies on that difference.
Json::Value SysParamUSer::StructToJson(const UserRecord& record, int index, bool masked)
{
    using namespace user_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["UserName"] = vnparam::get_text<UserName>(record);
    out["UserName2"] = vnparam::get_text<UserName2>(record);
    for (const Key& key : kSwitches) out[key.key] = record[key.offset];
    for (const Key& key : kReadOnly) out[key.key] = record[key.offset];
    for (const Key& key : kRightBytes) out[key.key] = record[key.offset];
    for (const Key& key : kRightWords) {
        out[key.key] = Json::UInt(vnparam::le_load<uint32_t>(record.data() + key.offset));
    }
    out["UserRtsp"] = (record[kRtsp] & kRtspBit) != 0 ? 1 : 0;
    for (const Key& key : kExtendedMasks) {
        out[key.key] = vnparam::ParamItems::itemArray(record.data() + key.offset, kMaskWords, 4);
    }
    const std::string longPassword = vnparam::get_text<LongPassword>(record);
    if (masked) {
        out["Password"] = kShortMask;
        out["Password2"] = kShortMask;
        out["c32Password"] = longPassword.empty() ? "" : kLongMask;
        out["IsHavePsw"] = longPassword.empty() ? 0 : 1;
        // Sent as 0 so that an element returned unedited keeps the held long password; otherwise
        // the mask itself would be stored as the password.
        out["bChangedPsw"] = 0;
    } else {
        out["Password"] = vnparam::get_text<Password>(record);
        out["Password2"] = vnparam::get_text<Password2>(record);
        out["c32Password"] = longPassword;
    }
    return out;
}

// Edits the account in place, and may have changed part of it when `in` reports a failure. Callers
// should work on a copy and check in.ok() before using it.
void SysParamUSer::JsonToStruct(vnparam::ParamJsonIn& in, UserRecord& record, int index, bool masked)
{
    using namespace user_layout;
    vnparam::put_text<UserName>(record, in.asString("UserName"));
    // Masked passwords came back as masks: the device's short passwords stay.
    if (!masked) {
        vnparam::put_text_cut<Password>(record, in.asString("Password"));
        vnparam::put_text_cut<Password2>(record, in.asString("Password2"));
    }
    // The plain answer carries no bChangedPsw, so a missing key means c32Password holds the real
    // text and is written. When the key is present, 0 keeps the held password.
    const Json::Value& changed = in.value("bChangedPsw");
    if (changed.isNull() || in.toUInt(changed) != 0) {
        vnparam::put_text<LongPassword>(record, in.asString("c32Password"));
    }
    vnparam::put_text<UserName2>(record, in.asString("UserName2"));
    for (const Key& key : kSwitches) record[key.offset] = in.asByte(key.key);
    // The first account's rights are never changed.
    if (index == 0) return;
    for (const Key& key : kRightWords) vnparam::le_store<uint32_t>(record.data() + key.offset, in.asUInt(key.key));
    for (const Key& key : kRightBytes) record[key.offset] = in.asByte(key.key);
    const bool rtsp = (in.asUInt("UserRtsp") & 1u) != 0;
    // Sets or clears bit 4 alone: 0x81 becomes 0x91 when switched on, and 0x91 becomes 0x81 when
    // switched off.
    record[kRtsp] = uint8_t(rtsp ? (record[kRtsp] | kRtspBit) : (record[kRtsp] & ~kRtspBit));
    for (const Key& key : kExtendedMasks) {
        vnparam::ParamItems::readItemArray(in, in.array(key.key), record.data() + key.offset, kMaskWords, 4);
    }
}

// Both checks are optional and are asked for by keys in the first element only. The duplicate
// check comes first, so a save that fails both returns kSamePassword.
int SysParamUSer::CheckPasswords(const Json::Value& array, const std::vector<UserRecord>& users,
                                 const std::string& loginPassword)
{
    using namespace user_layout;
    if (!array.isArray()) return kSaveFailed;
    if (array.empty()) return kSaveDone;
    vnparam::ParamJsonIn first(array[Json::ArrayIndex(0)]);
    if (!first.ok()) return kSaveFailed;
    if (!first.value("needCheckPswSame").isNull()) {
        // Covers the longer of the two lists: with two elements and three held accounts n is 3,
        // and the third account's held password is still compared.
        const std::size_t n = std::max<std::size_t>(array.size(), users.size());
        std::vector<bool> changed(n, false), known(n, false);
        std::vector<std::string> passwords(n);
        for (std::size_t j = 0; j < n; ++j) {
            if (j < array.size()) {
                vnparam::ParamJsonIn element(array[Json::ArrayIndex(j)]);
                changed[j] = element.asUInt("bChangedPsw") != 0;
                if (changed[j]) passwords[j] = toNul(element.asString("c32Password"));
                if (!element.ok()) return kSaveFailed;
            }
            if (!changed[j] && j < users.size()) passwords[j] = vnparam::get_text<LongPassword>(users[j]);
            // An element beyond the held accounts that changes nothing has no password to compare.
            // Without this flag its empty text would match a real empty password.
            known[j] = changed[j] || j < users.size();
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Only changed passwords are tested, so two accounts that already share one do not
            // block an unrelated save.
            if (!changed[i]) continue;
            for (std::size_t j = 0; j < n; ++j) {
                if (j != i && known[j] && passwords[i] == passwords[j]) return kSamePassword;
            }
        }
    }
    if (!first.value("CheckCurPsw").isNull()) {
        const std::string current = first.asString("CheckCurPsw");
        if (!first.ok()) return kSaveFailed;
        if (current != loginPassword) return kWrongCurrentPassword;
    }
    return kSaveDone;
}

// Falls back to kNoClient when no single kind is held, which leaves passwords unmasked.
uint32_t SysParamUSer::clientKind(const CVNDevice* device) const
{
    std::vector<uint32_t> kind;
    if (!kinds_.get(vnparam::ParamDeviceStore::idOf(device), kind) || kind.size() != 1) return kNoClient;
    return kind.front();
}

std::string SysParamUSer::query(bool defaults)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    // Cleared before the request, so a read that fails leaves no earlier accounts for a save to
    // send.
    held_.clear(id);
    vnparam::ParamQuery request;
    request.command = kMessage;
    request.headerBytes = kHeadBytes;
    request.recordBytes = kUserBytes;
    request.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = ParamExchange::query(device(), request, reply);
    if (result == ParamExchange::kFailed) return kAnswerFailed;
    // A refused read of the defaults still goes on and answers with whatever accounts the reply
    // holds, but the kDone test below keeps them from being held.
    if (result == ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    Held held;
    held.head = vnparam::sized_record<kHeadBytes>();
    // Copies no more than both sides have; a shorter header leaves the rest of the head as
    // sized_record made it.
    for (std::size_t i = 0; i < kHeadBytes && i < reply.header.size(); ++i) held.head[i] = reply.header[i];
    held.users = ParamExchange::records<UserRecord>(reply);
    const bool masked = clientKind(device()) == kMaskedClient;
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < held.users.size(); ++i) array.append(StructToJson(held.users[i], int(i), masked));
    if (result == ParamExchange::kDone) held_.set(id, {held});
    return vnparam::ParamJsonText::answer(array);
}

std::string SysParamUSer::QueryAll(bool defaults)
{
    return query(defaults);
}

// The kind stays set after this call, so later plain reads and saves of the device follow it too.
// Pass a std::string: a string literal converts to bool first and would pick the other overload.
std::string SysParamUSer::QueryAll(std::string data)
{
    Json::Value request;
    if (!vnparam::ParamJsonText::parseSave(data, request)) return kAnswerFailed;
    vnparam::ParamJsonIn in(request);
    const uint32_t kind = in.asUInt("nClient");
    if (!in.ok()) return kAnswerFailed;
    // Set before the read, because query() looks the kind up to choose between masks and
    // passwords.
    kinds_.set(vnparam::ParamDeviceStore::idOf(device()), {kind});
    return query(false);
}

int SysParamUSer::send(Held& held)
{
    vnparam::set_record_size(held.head);
    for (UserRecord& user : held.users) vnparam::set_record_size(user);
    // The null pointer covers an empty list, where front() would be undefined.
    const int result = vnparam::ParamExchange::send(device(), kMessage, held.head.data(),
                                                    held.users.empty() ? nullptr : held.users.front().data(),
                                                    held.users.size());
    // Held whatever the send returned, so the next save starts from these edited accounts.
    held_.set(vnparam::ParamDeviceStore::idOf(device()), {held});
    return vnparam::save_result(result);
}

int SysParamUSer::SaveAll(std::string text)
{
    std::vector<Held> records;
    // The device is tested first because its password is read further down.
    if (device() == nullptr || !held_.get(vnparam::ParamDeviceStore::idOf(device()), records) || records.size() != 1 ||
        records.front().users.empty()) {
        return kSaveFailed;
    }
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    Held held = records.front();
    const int check = CheckPasswords(array, held.users, device()->password());
    if (check != kSaveDone) return check;
    const bool masked = clientKind(device()) == kMaskedClient;
    // Elements match accounts by position; "ch" is not read. Five elements for three accounts
    // change three, and accounts past the end of a shorter array go back as held.
    const std::size_t n = std::min<std::size_t>(array.size(), held.users.size());
    for (std::size_t i = 0; i < n; ++i) {
        vnparam::ParamJsonIn in(array[Json::ArrayIndex(i)]);
        JsonToStruct(in, held.users[i], int(i), masked);
        if (!in.ok()) return kSaveFailed;
    }
    return send(held);
}

int SysParamUSer::ModifyPassword(std::string password)
{
    using namespace user_layout;
    // Called to refill held_, so the other accounts go back as the device has them now. A read
    // refused for lack of rights passes this test but holds nothing, and fails at the next one.
    if (query(false) == kAnswerFailed) return kSaveFailed;
    std::vector<Held> records;
    if (!held_.get(vnparam::ParamDeviceStore::idOf(device()), records) || records.size() != 1 ||
        records.front().users.empty()) {
        return kSaveFailed;
    }
    Held held = records.front();
    UserRecord& first = held.users.front();
    // The account's short password fields hold the first bytes of its password, as the
    // device keeps them.
    vnparam::put_text_cut<Password>(first, password);
    vnparam::put_text_cut<Password2>(first, password);
    vnparam::put_text_cut<LongPassword>(first, password);
    return send(held);
}

ParamForm SysParamUSer::Form() const
{
    // These are the keys of kRightBytes, and a rename there has to be repeated here.
    return ParamForm{{}, {"UserPreview", "UserPlayBack", "UserBackup", "UserPtzControl", "OnivfRight"}};
}
