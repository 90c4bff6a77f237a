// The connection entry points of the exported interface.

#include <cstring>
#include <new>

#include "DevConnection.h"
#include "NetLog.h"
#include "NetState.h"
#include "VNNet.h"

using vnnet::DevConnection;

// Each entry point takes an opaque handle, checks it for null, and forwards to the DevConnection
// behind it. A start call allocates the connection, configures it and starts its thread, and the
// pointer it returns belongs to the caller until the stop call deletes it and nulls the handle. No
// other check of a handle is made, so copies of a stopped handle must not be used again.
VN_API void* VNNetConnectionStartEx(const VNNetConnectionParam* param)
{
    if (param == nullptr) return nullptr;
    auto* connection = new (std::nothrow) DevConnection();
    if (connection == nullptr) return nullptr;
    if (!connection->Configure(*param, true) || !connection->Start()) {
        delete connection;
        return nullptr;
    }
    return connection;
}

VN_API void* VNNetConnectionStart(const VNNetOldConnectionParam* param)
{
    if (param == nullptr) return nullptr;
    // Fields that the old record lacks stay zero: connection type 0 makes Configure() take the
    // address as a direct one.
    VNNetConnectionParam full{};
    full.address = param->address;
    full.port = param->port;
    full.user = param->user;
    full.password = param->password;
    full.notifyHandle = param->notifyHandle;
    full.reserved = param->reserved;
    full.userData = param->userData;
    full.autoReconnect = param->autoReconnect;
    full.reportCallback = param->reportCallback;
    full.alarmSubscribe = param->alarmSubscribe;
    full.statusCallback = param->statusCallback;
    return VNNetConnectionStartEx(&full);
}

VN_API void VNNetConnectionStop(void** handle)
{
    if (handle == nullptr || *handle == nullptr) return;
    auto* connection = static_cast<DevConnection*>(*handle);
    // Waits for the connection's thread to end, so it must not run inside a callback made on that
    // thread, which would wait for itself.
    connection->Stop();
    delete connection;
    *handle = nullptr;
}

VN_API uint8_t VNNetResetConnection(void* handle)
{
    if (handle == nullptr) return 0;
    return static_cast<DevConnection*>(handle)->Reset() ? 1 : 0;
}

VN_API uint8_t VNNetSetIPAndPort(void** handle, const char* address, uint16_t port)
{
    if (handle == nullptr || *handle == nullptr || address == nullptr) return 0;
    // Takes effect at the next connect; a link that is already up is left alone.
    static_cast<DevConnection*>(*handle)->SetAddress(address, port);
    vnnet::CNetLog::Write(vnnet::gEnableMsgStatus, "set****ip:%s port:%u \n", address, unsigned(port));
    return 1;
}

VN_API uint8_t VNNetSetAutoReconect(void* handle, uint8_t on)
{
    if (handle == nullptr) return 0;
    static_cast<DevConnection*>(handle)->SetAutoReconnect(on != 0);
    return 1;
}

VN_API uint8_t VNNetGetDevInfo(void* handle, void* buffer, uint32_t length)
{
    if (handle == nullptr) return 0;
    return static_cast<DevConnection*>(handle)->GetDevInfo(buffer, length) ? 1 : 0;
}

VN_API uint8_t VNNetGetDevInfoEx(void* handle, void* buffer, uint32_t length)
{
    if (handle == nullptr) return 0;
    return static_cast<DevConnection*>(handle)->GetDevInfoEx(buffer, length) ? 1 : 0;
}
