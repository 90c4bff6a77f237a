#ifndef VNNET_LOGIN_REQUEST_H
#define VNNET_LOGIN_REQUEST_H

// The login message in the form a device's OEM type expects, and the reading of the
// device's answer: which status a refusal reports and what the connection does next.

#include <cstdint>
#include <string>
#include <vector>

#include "WireFormat.h"

namespace vnnet {

constexpr uint32_t kPlainLoginBytes = 80;
constexpr uint32_t kPlainLoginFieldBytes = 36;
constexpr uint32_t kHashedLoginBytes = 520;
constexpr uint32_t kHashedLoginFieldBytes = 256;
constexpr uint16_t kLoginMsgTypeDefault = 31;
constexpr uint32_t kLoginFlagAlarmSubscribe = 1u << 0;
constexpr uint32_t kLoginFlagOem2 = 1u << 1;
constexpr uint32_t kLoginOptionShift = 24;
constexpr uint32_t kLoginAnswerMaxBytes = 3280;
constexpr uint32_t kLoginAnswerBaseBytes = 1232;
constexpr uint32_t kLoginIdOffset = 160;
constexpr uint32_t kLoginExtLengthOffset = 182;
constexpr uint32_t kLoginMagicOffset = 6;
constexpr uint16_t kLoginMagic = 0x564E;  // "VN" with "V" as the high byte

struct LoginCredentials {
    std::string user;
    std::string password;
    std::string userHash;      // SHA-256 text of the user name (hashed form)
    std::string passwordHash;  // SHA-256 text of the password
    uint32_t loginId = 0;
    bool alarmSubscribe = false;
    uint8_t loginOption = 0;
};

// What the connection does with a login answer that is not a success.
struct LoginRefusal {
    int status = -1;             // status to report, -1 for none
    bool retryPlainAtOnce = false;  // clear the probe flag and skip the retry wait
    bool setProbe = false;       // the next login starts with the probe again
    bool reportAnswer = false;   // the answer's body goes to the report callback as type 113
};

class CLoginRequest {
public:
    // Fills `head` (type, sub type, size; Seq and mode are the caller's) and `body`.
    static void Build(uint32_t oemType, const LoginCredentials& credentials, MsgHeadWrap& head,
                      std::vector<uint8_t>& body);
    // Maps a refusal's AckFlag; `probeSet` is the connection's secure-login probe flag.
    static LoginRefusal MapRefusal(uint16_t ack, bool probeSet);
    // True when an accepted answer carries a body the connection can keep.
    static bool AnswerValid(const uint8_t* body, uint32_t size);
};

}  // namespace vnnet

#endif
