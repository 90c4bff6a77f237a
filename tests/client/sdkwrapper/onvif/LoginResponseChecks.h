/*
 * Reads a device's login response as JSON and judges it as a whole, so that a test needs one
 * expectation for each state. Both checks fetch the text through LoginRsp and parse it, and both
 * rely on IsZero, which walks nested values and reports the path of the first one that is set. The
 * connected check first compares the values it knows and then demands zero for the remaining keys,
 * so a new non-zero key in the response fails until it is listed here.
 */
#ifndef VN_TESTS_ONVIF_LOGIN_RESPONSE_CHECKS_H
#define VN_TESTS_ONVIF_LOGIN_RESPONSE_CHECKS_H

// Checks of the login-response JSON of an ONVIF camera: its values once connected, and
// all zero before.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "OnvifWrapperTestSupport.h"

namespace onvifwraptest {

// True when every number, string, flag, array and object inside is zero or empty.
inline ::testing::AssertionResult IsZero(const Json::Value& value, const std::string& path)
{
    if (value.isArray() || value.isObject()) {
        for (Json::ValueConstIterator it = value.begin(); it != value.end(); ++it) {
            // Builds the path for the failure text, so a set fourth element shows up as, for
            // example, "rsp.PreviewChannel_EX[3]".
            const std::string name = value.isArray() ? "[" + std::to_string(it.index()) + "]" : "." + it.name();
            ::testing::AssertionResult inner = IsZero(*it, path + name);
            if (!inner) return inner;
        }
        // An empty container passes, so callers that need content must check the size themselves.
        return ::testing::AssertionSuccess();
    }
    // A JSON null is no string, flag or number and therefore fails.
    if (value.isString() ? value.asString().empty() : value.isBool() ? !value.asBool() : value.isNumeric() && value.asDouble() == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << " is " << value.toStyledString();
}

inline std::string LoginRsp(void* device)
{
    // Zero-filled and 64 KiB long. A refused call gives an empty string, which the checks below
    // report as a missing response.
    std::vector<char> buffer(1 << 16, '\0');
    if (onvif_get_login_rsp(device, buffer.data(), int(buffer.size())) != 0) return std::string();
    return buffer.data();
}

inline ::testing::AssertionResult IsAllZeroLoginRsp(void* device)
{
    const Json::Value rsp = Parse(LoginRsp(device));
    // An empty object has to be refused here because IsZero would accept it.
    if (!rsp.isObject() || rsp.size() == 0) return ::testing::AssertionFailure() << "no login response";
    if (rsp.isMember("UI52Type")) return ::testing::AssertionFailure() << "UI52Type present";
    return IsZero(rsp, "rsp");
}

// The values a connected ONVIF camera answers with: the stand-in for a one-channel camera
// on which the user has every right; every other key is zero or empty.
inline ::testing::AssertionResult IsConnectedLoginRsp(void* device)
{
    const Json::Value rsp = Parse(LoginRsp(device));
    if (!rsp.isObject()) return ::testing::AssertionFailure() << "no login response";
    struct Expected {
        const char* key;
        Json::Int64 value;
    };
    const Expected expected[] = {
        {"HighType", 1263010817},     {"LowType", 65792},           {"UserSetRight", 252645135},
        {"PreviewChannel", 252645135}, {"PlayBackChannel", 252645135}, {"BackupChannel", 252645135},
        {"PtzControlChannel", 252645135}, {"UserPreview", 15},     {"UserPlayBack", 15},
        {"UserBackup", 15},           {"UserPtzControl", 15},       {"ChannelNum", 1},
    };
    std::set<std::string> checked;
    for (const Expected& e : expected) {
        // The type is tested before asInt64, which throws for values it cannot convert.
        if (!rsp.isMember(e.key) || !rsp[e.key].isIntegral() || rsp[e.key].asInt64() != e.value) {
            return ::testing::AssertionFailure() << e.key << " is " << rsp.get(e.key, "absent").toStyledString()
                                                 << " instead of " << e.value;
        }
        checked.insert(e.key);
    }
    // Reading an absent key of a const value gives null, which is not a string, so a missing key
    // fails as well.
    for (const char* key : {"DevVer", "DeviceName", "MacAddr", "DeviceType", "SerialNumber", "ProductName", "p2pId"}) {
        if (!rsp[key].isString() || !rsp[key].asString().empty()) return ::testing::AssertionFailure() << key << " not empty";
    }
    // Only the length is checked here; the elements are checked by the last loop, since these keys
    // are not added to checked.
    for (const char* key : {"PreviewChannel_EX", "PlayBackChannel_EX", "BackupChannel_EX", "PtzControlChannel_Ex",
                            "ControlBitArray", "PreviewCovert"}) {
        if (!rsp[key].isArray() || rsp[key].size() != 8) return ::testing::AssertionFailure() << key << " not 8 long";
    }
    for (const char* key : {"FishEye", "autoFocus"}) {
        if (!rsp[key].isObject() || rsp[key].size() != 5) return ::testing::AssertionFailure() << key << " not 5 members";
    }
    if (rsp.isMember("UI52Type")) return ::testing::AssertionFailure() << "UI52Type present";
    for (const std::string& key : rsp.getMemberNames()) {
        if (checked.count(key) != 0) continue;
        ::testing::AssertionResult zero = IsZero(rsp[key], key);
        if (!zero) return zero;
    }
    return ::testing::AssertionSuccess();
}

} // namespace onvifwraptest

#endif
