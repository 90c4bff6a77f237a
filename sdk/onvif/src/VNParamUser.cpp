/*
 * Reads the login user's entry from the camera's user list and writes users back with one request.
 * A query matches the answer against the login name this object holds and adds its own password; a
 * write turns a packed array of records into request entries whose strings live in the guard's
 * soap context until the call is done.
 */
#include "VNParamUser.h"

#include <algorithm>
#include <cstring>

#include "soapDeviceBindingProxy.h"

#include "ParamRecordCopy.h"
#include "SoapProxyGuard.h"
#include "UserRecord.h"

// Names must match exactly. The loop does not stop at a hit, so with duplicates the last one wins;
// without a hit the record stays untouched.
bool CVNParamUser::ReadUser(const _tds__GetUsersResponse& answer, const std::string& user, const std::string& password,
                            VNNet_UserRecord_s& record)
{
    bool found = false;
    for (int i = 0; i < answer.__sizeUser && answer.User != nullptr; ++i) {
        const tt__User& entry = answer.User[i];
        if (entry.Username == nullptr || user != entry.Username) {
            continue;
        }
        record = VNNet_UserRecord_s{};
        std::memcpy(record.user, entry.Username, strnlen(entry.Username, sizeof(record.user)));
        std::memcpy(record.password, password.data(), std::min(password.size(), sizeof(record.password)));
        // Any level besides Administrator, Operator for instance, is stored as 0.
        record.administrator = entry.UserLevel == tt__UserLevel__Administrator ? 1 : 0;
        found = true;
    }
    return found;
}

bool CVNParamUser::QueryParamEx(const VNNetQueryParamParamEx* param)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    _tds__GetUsers request;
    _tds__GetUsersResponse answer;
    if (Send(guard, &DeviceBindingProxy::GetUsers, request, answer) != SOAP_OK) {
        return false;
    }
    vnonvif::VNNet_UserRecord_s record{};
    // When no entry matches, the caller's buffer is left as it was and the query still succeeds.
    if (ReadUser(answer, m_user, m_password, record) && param != nullptr) {
        CopyRecordToCaller(param->recordBuffer, param->recordSize, &record, sizeof(record));
    }
    return true;
}

bool CVNParamUser::SetParam(const VNNetSetParamParam* param)
{
    // No camera keeps more users than this; a larger count is a caller's mistake.
    constexpr uint32_t kMaxUsers = 1024;
    // The bound also keeps the int conversion and the allocation below in range.
    if (param == nullptr || param->count == 0 || param->count > kMaxUsers || param->list == nullptr) {
        return false;
    }
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    struct soap* s = guard.soap();
    _tds__SetUser request;
    _tds__SetUserResponse answer;
    request.__sizeUser = int(param->count);
    request.User = soap_new_tt__User(s, request.__sizeUser);
    if (request.User == nullptr) {
        return false;
    }
    const auto* list = static_cast<const VNNet_UserRecord_s*>(param->list);
    for (uint32_t i = 0; i < param->count; ++i) {
        const VNNet_UserRecord_s& from = list[i];
        tt__User& to = request.User[i];
        // The temporary string supplies a NUL for a name that fills its field, and soap_strdup
        // copies it before the temporary ends with the statement.
        to.Username = soap_strdup(s, std::string(from.user, strnlen(from.user, sizeof(from.user))).c_str());
        to.Password = soap_strdup(s, std::string(from.password, strnlen(from.password, sizeof(from.password))).c_str());
        // The protocol's default level is Administrator: a plain user has to be named.
        to.UserLevel = from.administrator != 0 ? tt__UserLevel__Administrator : tt__UserLevel__User;
    }
    return Send(guard, &DeviceBindingProxy::SetUser, request, answer) == SOAP_OK;
}
