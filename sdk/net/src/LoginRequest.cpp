/*
 * Builds the login message and judges the device's reply. Build picks the message type and body
 * layout from the OEM type, then fills in the credentials, the login identifier and the flags.
 * AnswerValid checks the size and magic of an answer, and MapRefusal turns a refusal code into a
 * status or a hint for the caller's next step. Nothing is kept between calls, so the caller has to
 * remember the probe state.
 */
#include "LoginRequest.h"

#include <algorithm>
#include <cstring>

#include "NetLog.h"
#include "NetState.h"

namespace vnnet {

namespace {

struct OemForm {
    uint16_t type;
    uint16_t subType;
    bool hashed;
};

OemForm FormFor(uint32_t oemType)
{
    switch (oemType) {
    case 1: return {617, 0, false};
    case 2: return {31, 0, false};
    case 3: return {619, 0, false};
    case 4: return {622, 0, false};
    // Shares message type 31 with OEM type 2; the subtype and the hashed body set the two apart.
    case 5: return {31, kMsgSubTypeHashedLogin, true};
    case 6: return {624, 0, false};
    case 7: return {627, 0, false};
    case 8: return {629, 0, false};
    default: return {kLoginMsgTypeDefault, 0, false};
    }
}

// Copies a text into a field, cut so that the terminating NUL fits.
void PutField(uint8_t* field, std::size_t width, const std::string& text)
{
    // Writes no NUL itself: Build has zeroed the body beforehand. With a width of 32, a
    // 40-character text keeps 31 characters. The width must not be 0, or the subtraction wraps.
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

void CLoginRequest::Build(uint32_t oemType, const LoginCredentials& c, MsgHeadWrap& head, std::vector<uint8_t>& body)
{
    const OemForm form = FormFor(oemType);
    uint32_t flags = (c.alarmSubscribe ? kLoginFlagAlarmSubscribe : 0) | (uint32_t(c.loginOption) << kLoginOptionShift);
    std::size_t field;
    if (form.hashed) {
        // Assigning also clears what a reused vector held, so unused bytes go out as zeros.
        body.assign(kHashedLoginBytes, 0);
        field = kHashedLoginFieldBytes;
        PutField(body.data(), field, c.userHash);
        PutField(body.data() + field, field, c.passwordHash);
    } else {
        if (oemType == 2) flags |= kLoginFlagOem2;
        body.assign(kPlainLoginBytes, 0);
        field = kPlainLoginFieldBytes;
        PutField(body.data(), field, c.user);
        PutField(body.data() + field, field, c.password);
    }
    // Both layouts continue alike after the two text fields: with fields of 32 bytes, the
    // identifier would lie at 64 and the flags at 68.
    std::memcpy(body.data() + 2 * field, &c.loginId, 4);
    std::memcpy(body.data() + 2 * field + 4, &flags, 4);
    head.MsgType = form.type;
    head.MsgSubType = form.subType;
    head.MsgSize = uint32_t(body.size());
}

LoginRefusal CLoginRequest::MapRefusal(uint16_t ack, bool probeSet)
{
    LoginRefusal r;
    switch (ack) {
    case 3: r.status = VNNetMsgAdminIsLogin; break;
    case 10: r.status = VNNetMsgLoginUserLogined; break;
    case 11:
        // With the probe set, codes 11 and 12 assign no status and ask for an immediate plain
        // retry instead; without it they are reported as a wrong name or password.
        if (probeSet) r.retryPlainAtOnce = true; else r.status = VNNetMsgLoginNoUserName;
        break;
    case 12:
        if (probeSet) r.retryPlainAtOnce = true; else r.status = VNNetMsgLoginPasswordError;
        break;
    case 13: r.status = VNNetMsgIpFilter; break;
    case 14: r.status = VNNetMsgLoginUserDisable; break;
    case 15: r.status = VNNetMsgLoginForceChangePWD; break;
    case 16: r.status = VNNetMsgLoginForceCloseBrowser; break;
    // Assigns no status; the flag tells the caller to report the answer itself.
    case 18: r.reportAnswer = true; break;
    case 50: r.status = VNNetMsgLoginNoRight; break;
    case 66: r.status = VNNetMsgOverMaxUser; break;
    case 10001:
    case 10002:
        // Asks the caller to set the probe, which changes how a later 11 or 12 is mapped.
        r.setProbe = true;
        r.status = VNNetMsgLoginPasswordError;
        break;
    case 10004: r.status = VNNetMsgLoginNoUserName; break;
    case 10005: r.status = VNNetMsgLoginPasswordError; break;
    // Takes every code not listed, including 0, so this is meant for refusals only.
    default: r.status = VNNetMsgLoginFail; break;
    }
    return r;
}

bool CLoginRequest::AnswerValid(const uint8_t* body, uint32_t size)
{
    if (size > kLoginAnswerMaxBytes) {
        CNetLog::Write(gEnableLoginStatus, "LoginRsp too long, net.dll should be rebuild\n");
        return false;
    }
    uint16_t magic = 0;
    // The size must cover both bytes of the magic before they are read; a missing body fails in
    // the same way.
    if (body == nullptr || size < kLoginMagicOffset + 2) {
        CNetLog::Write(gEnableLoginStatus, "LoginRsp not VN dev\n");
        return false;
    }
    std::memcpy(&magic, body + kLoginMagicOffset, 2);
    if (magic != kLoginMagic) {
        CNetLog::Write(gEnableLoginStatus, "LoginRsp not VN dev\n");
        return false;
    }
    return true;
}

}  // namespace vnnet
