#ifndef VN_SDKWRAPPER_PARAMS_SYSPARAMUSER_H
#define VN_SDKWRAPPER_PARAMS_SYSPARAMUSER_H

// The device's own user accounts (command 505): a 48-byte head record, never shown, and one
// 272-byte record per account (names, short and long passwords, rights and channel masks),
// answered as one object per account. A save sends the head and every account back.
//
// The filtered read ({"nClient": n}) sets the client kind; kind 165 hands out masks instead
// of passwords, and its saves keep the device's short passwords whatever comes back. Before a
// save the page refuses a changed long password that equals another account's (21) and, when
// asked, a current password that is not the one of the login (22); both send nothing. The
// password change (type 800) writes the new password into the first account only.
//
// The head, the accounts and the client kind are held per device: what one device's read
// chose never applies to another's save. Passwords never reach a log line.

#include <cstdint>
#include <string>
#include <vector>

#include "CParamBase.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class SysParamUSer : public CParamBase {
public:
    static constexpr int32_t kMessage = 505;
    static constexpr std::size_t kHeadBytes = 48;
    static constexpr std::size_t kUserBytes = 272;
    static constexpr uint32_t kMaskedClient = 165;
    static constexpr uint32_t kNoClient = 0xFFFFFFFFu;
    // Page results of a save beyond the common ones.
    static constexpr int kSamePassword = 21;
    static constexpr int kWrongCurrentPassword = 22;
    using HeadRecord = vnparam::ParamRecord<kHeadBytes>;
    using UserRecord = vnparam::ParamRecord<kUserBytes>;

    SysParamUSer();

    std::string QueryAll(bool defaults) override;
    std::string QueryAll(std::string data) override;
    int SaveAll(std::string text) override;
    // Its switches only: the keys keep the answer's order.
    ParamForm Form() const override;
    int ModifyPassword(std::string password) override;

    // The answer object of account `index`; `masked` for client kind 165.
    static Json::Value StructToJson(const UserRecord& record, int index, bool masked);
    // Writes one saved element over account `index` (the first account's rights stay).
    static void JsonToStruct(vnparam::ParamJsonIn& in, UserRecord& record, int index, bool masked);
    // The checks before a save: kSaveDone to go on, kSamePassword, kWrongCurrentPassword, or
    // kSaveFailed for an element that is not an object or a key of the wrong type.
    static int CheckPasswords(const Json::Value& array, const std::vector<UserRecord>& users,
                              const std::string& loginPassword);
    // The client kind the device's last filtered read set (kNoClient before any).
    uint32_t clientKind(const CVNDevice* device) const;

private:
    struct Held {
        HeadRecord head{};
        std::vector<UserRecord> users;
    };
    std::string query(bool defaults);
    int send(Held& held);

    vnparam::ParamHeldRecords<Held> held_;
    vnparam::ParamHeldRecords<uint32_t> kinds_;
};

#endif
