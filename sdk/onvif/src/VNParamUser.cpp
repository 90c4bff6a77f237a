#include "VNParamUser.h"

#include <algorithm>
#include <cstring>

#include "soapDeviceBindingProxy.h"

#include "SoapProxyGuard.h"
#include "UserRecord.h"

bool CVNParamUser::QueryParamEx(const VNNetQueryParamParamEx* param)
{
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _tds__GetUsers request;
    _tds__GetUsersResponse answer;
    if (guard->GetUsers(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    for (int i = 0; i < answer.__sizeUser && answer.User != nullptr; ++i) {
        const tt__User& entry = answer.User[i];
        if (entry.Username == nullptr || m_user != entry.Username) {
            continue;
        }
        vnonvif::VNNet_UserRecord_s record{};
        std::memcpy(record.user, entry.Username, strnlen(entry.Username, sizeof(record.user)));
        std::memcpy(record.password, m_password.data(), std::min(m_password.size(), sizeof(record.password)));
        record.administrator = entry.UserLevel == tt__UserLevel__Administrator ? 1 : 0;
        if (param != nullptr && param->recordBuffer != nullptr) {
            std::memcpy(param->recordBuffer, &record, std::min<std::size_t>(param->recordSize, sizeof(record)));
        }
    }
    return true;
}
