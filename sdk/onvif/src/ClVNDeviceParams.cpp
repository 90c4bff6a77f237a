// The session's parameter requests: the caller's binary parameter records are served by
// a mapper chosen by type code, which talks to the one ONVIF service that type needs.

#include "ClVNDevice.h"

#include <memory>

#include "SearchDev.h"
#include "VNParamBase.h"
#include "VNParamColor.h"
#include "VNParamImageControl.h"
#include "VNParamLive.h"
#include "VNParamInfo.h"
#include "VNParamLoadDefault.h"
#include "VNParamMaintain.h"
#include "VNParamNetInfo.h"
#include "VNParamMainStream.h"
#include "VNParamMotion.h"
#include "VNParamSubStream.h"
#include "VNParamSystemTime.h"
#include "VNParamUser.h"

namespace {

enum class ParamService { Device, Imaging, Analytics, Media };

enum ParamSlot : unsigned { kQuery = 1, kQueryEx = 2, kSet = 4 };

struct ParamRoute {
    uint32_t type;
    unsigned slots;     // the operations the type is served with
    ParamService service;
    int profile;        // index of the session's media profile the mapper works on
    std::unique_ptr<CVNParamBase> (*make)();
};

template <class Mapper>
std::unique_ptr<CVNParamBase> Make()
{
    return std::make_unique<Mapper>();
}

// One row per type code; a type missing here is refused.
const ParamRoute kRoutes[] = {
    {502, kQuery, ParamService::Device, 0, &Make<CVNParamInfo>},
    {505, kQueryEx | kSet, ParamService::Device, 0, &Make<CVNParamUser>},
    {508, kQuery | kSet, ParamService::Imaging, 0, &Make<CVNParamColor>},
    {511, kQueryEx | kSet, ParamService::Device, 0, &Make<CVNParamNetInfo>},
    {516, kQueryEx | kSet, ParamService::Analytics, 0, &Make<CVNParamMotion>},
    {521, kSet, ParamService::Device, 0, &Make<CVNParamLoadDefault>},
    {524, kQueryEx | kSet, ParamService::Device, 0, &Make<CVNParamSystemTime>},
    {570, kQuery | kSet, ParamService::Media, 0, &Make<CVNParamMainStream>},
    {571, kQuery | kSet, ParamService::Media, 1, &Make<CVNParamSubStream>},
    {573, kQuery | kSet, ParamService::Media, 0, &Make<CVNParamLive>},
    {587, kQuery, ParamService::Imaging, 0, &Make<CVNParamImageControl>},
};

const ParamRoute* FindRoute(uint32_t type, unsigned slot)
{
    for (const ParamRoute& route : kRoutes) {
        if (route.type == type) {
            return (route.slots & slot) != 0 ? &route : nullptr;
        }
    }
    return nullptr;
}

} // namespace

const char* ClVNDevice::ServiceAddress(int service) const
{
    switch (static_cast<ParamService>(service)) {
    case ParamService::Device: return m_capa.device.XAddr;
    case ParamService::Imaging: return m_capa.imaging.XAddr;
    case ParamService::Analytics: return m_capa.analytics.XAddr;
    case ParamService::Media: return m_capa.media.XAddr;
    }
    return "";
}

std::unique_ptr<CVNParamBase> ClVNDevice::MakeMapper(uint32_t type, unsigned slot)
{
    const ParamRoute* route = FindRoute(type, slot);
    if (route == nullptr || !m_bOnline.load()) return nullptr;
    std::string url;
    Profile_info_s profile;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        // Only the service the type talks to has to be known: a camera without analytics
        // still serves its device, imaging and media settings.
        url = SearchDev::ServiceUrl(m_address, int(m_port), ServiceAddress(static_cast<int>(route->service)));
        profile = m_profiles[route->profile];
    }
    if (url.empty()) return nullptr;
    std::unique_ptr<CVNParamBase> mapper = route->make();
    mapper->init(url, m_address, int(m_port), m_user, m_password, profile);
    return mapper;
}

int ClVNDevice::QueryParam(const VNNetQueryParamParam* param)
{
    if (param == nullptr) return 0;
    std::unique_ptr<CVNParamBase> mapper = MakeMapper(param->type, kQuery);
    return mapper && mapper->QueryParam(param) ? 1 : 0;
}

int ClVNDevice::QueryParamEx(const VNNetQueryParamParamEx* param)
{
    if (param == nullptr) return 0;
    std::unique_ptr<CVNParamBase> mapper = MakeMapper(param->type, kQueryEx);
    return mapper && mapper->QueryParamEx(param) ? 1 : 0;
}

int ClVNDevice::SetParam(const VNNetSetParamParam* param)
{
    if (param == nullptr) return 0;
    std::unique_ptr<CVNParamBase> mapper = MakeMapper(param->type, kSet);
    return mapper && mapper->SetParam(param) ? 1 : 0;
}

int ClVNDevice::RemoteTest(const VNNetRemoteTestParam* param)
{
    if (param == nullptr || !m_bOnline.load()) return 0;
    std::unique_ptr<CVNParamBase> mapper = MakeRemoteTest(param->msgType);
    if (!mapper) return 0;
    std::string url;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        url = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.device.XAddr);
    }
    if (url.empty()) return 0;
    mapper->init(url, m_address, int(m_port), m_user, m_password, Profile_info_s{});
    return mapper->RemoteTest(param) ? 1 : 0;
}

std::unique_ptr<CVNParamBase> ClVNDevice::MakeRemoteTest(uint32_t testType)
{
    // Test 303 (reboot) is the only remote test an ONVIF camera serves.
    constexpr uint32_t kRebootTest = 303;
    if (testType != kRebootTest) {
        return nullptr;
    }
    return std::make_unique<CVNParamMaintain>();
}
