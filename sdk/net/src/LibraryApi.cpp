// Library set-up and release of the exported interface.

#include <cstring>

#include "LogConfig.h"
#include "NetLog.h"
#include "NetState.h"
#include "P2PServer.h"
#include "VNNet.h"

namespace {
// The log configuration file; empty, so no switch is read at start.
constexpr const char* kLogConfigFile = "";
}  // namespace

VN_API int32_t VNNetInit(void)
{
    std::memset(vnnet::gDravoP2PPath, 0, sizeof vnnet::gDravoP2PPath);
    std::memset(&vnnet::gP2PServerInfo, 0, sizeof vnnet::gP2PServerInfo);
    std::memset(vnnet::g_vnnet_log_file_directory, 0, sizeof vnnet::g_vnnet_log_file_directory);
    vnnet::CLogConfig::Load(kLogConfigFile);
    return 1;
}

VN_API void VNNetRelease(void)
{
    vnnet::CNetLog::Close();
    vnnet::CP2PServer::Destroy();
}

VN_API void VNNetInitDR2PPath(const char* path)
{
    if (path == nullptr) return;
    // Cut to the store, keeping its terminator.
    const std::size_t length = strnlen(path, vnnet::kPathStoreBytes - 1);
    std::memcpy(vnnet::gDravoP2PPath, path, length);
    vnnet::gDravoP2PPath[length] = '\0';
}

VN_API void VNNetInitP2PServerInfo(const VNNetP2PServerInfo* info)
{
    if (info == nullptr) return;
    std::memcpy(&vnnet::gP2PServerInfo, info, sizeof vnnet::gP2PServerInfo);
}

VN_API int32_t VNNetRegisterP2PProcessCallback(VNNetP2PProcessCallbackFun callback, void* user)
{
    vnnet::CP2PServer::Instance().SetStatusCallback(callback, user);
    return 0;
}

VN_API int32_t VNNetInitP2P(void)
{
    return -1;
}

VN_API int32_t VNNetCheckP2POnlineStatus(void* /*request*/)
{
    return -1;
}

VN_API void VNNetP2PEnterBackgroundDestroy(void) {}
