#include "param_registry.h"

#include "AlarmAbnormity.h"
#include "AlarmBlock.h"
#include "AlarmEncode.h"
#include "AlarmIO.h"
#include "AlarmMotion.h"
#include "AlarmNewIO.h"
#include "AlarmPIR.h"
#include "AlarmPlan.h"
#include "AlarmPtz.h"
#include "AnalogCh.h"
#include "AutoUpgrade.h"
#include "CGetSetParam.h"
#include "CSysInfBase.h"
#include "CSysMaintain.h"
#include "CSystemID.h"
#include "CaptureJh.h"
#include "CaptureSet.h"
#include "ChLive.h"
#include "ChnInfo.h"
#include "Defaultparam.h"
#include "Devlog.h"
#include "EPlatform.h"
#include "EmailPlan.h"
#include "FTP.h"
#include "FaceDetection.h"
#include "FishEye.h"
#include "FloodLight.h"
#include "FtpPlan.h"
#include "GB28181.h"
#include "GoodsLostLegacy.h"
#include "HttpSet.h"
#include "HumanDetection.h"
#include "IEEEX.h"
#include "IOAlarmManage.h"
#include "IPCSet.h"
#include "IPFilter.h"
#include "IPFilterList.h"
#include "ImgCtrl.h"
#include "IntelligentNewUser.h"
#include "IntelligentPlan.h"
#include "IntrusionDetection.h"
#include "JsonPage.h"
#include "LensShade.h"
#include "LiveParam.h"
#include "MainEncode.h"
#include "MobileEncode.h"
#include "NetBase.h"
#include "NetDNS.h"
#include "NetEmail.h"
#include "NetFilter.h"
#include "NetVPN.h"
#include "NewNetEmail.h"
#include "NormalCloSto.h"
#include "NormalCloStoEm.h"
#include "OmbrithFD.h"
#include "PeopleCrossCounting.h"
#include "PerimeterLine.h"
#include "PerimeterZone.h"
#include "PlatformSet.h"
#include "ProManage.h"
#include "PtzSchedule.h"
#include "RTSP.h"
#include "RecConfig.h"
#include "RecInfo.h"
#include "RecPlan.h"
#include "RecPlanIPC.h"
#include "RecPlanSmart.h"
#include "RedMantleDetection.h"
#include "SNMP.h"
#include "SSL.h"
#include "SXHTTPS.h"
#include "SendCertificate.h"
#include "ShowIntell.h"
#include "SoundAlarm.h"
#include "SubEncode.h"
#include "SwitchSet.h"
#include "SysInfHdd.h"
#include "SysParamDst.h"
#include "SysParamPTZ.h"
#include "SysParamSerial.h"
#include "SysParamUSer.h"
#include "TAVIKReport.h"
#include "TorvaCloSto.h"
#include "TorvaWifi.h"
#include "TypeMeterRecognition.h"
#include "UserAF.h"
#include "VNPush.h"
#include "VNPushSubscription.h"
#include "VideoCover.h"
#include "VideoOutput.h"
#include "VideoRoi.h"
#include "VideoSet.h"
#include "VoiceCtrl.h"
#include "ZeroChannel.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

// The lock and the map are never destroyed, so that a release or a request during exit,
// after the static objects have gone, still finds them.

// Guards the map and serialises every page request (see the header).
std::mutex& request_mutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Guards the map's entries alone, taken after the request lock where both are held: the
// list of keys is read on the GUI thread, which must not wait for a device's answer.
std::mutex& map_mutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<int32_t, CParamBase*>& pages()
{
    static auto* registry = new std::map<int32_t, CParamBase*>;
    return *registry;
}

std::once_flag& fill_once()
{
    static std::once_flag flag;
    return flag;
}

// Each page is made by its constructor in its own source and handed over as a CParamBase.
// std::make_unique<Page> would compile the page's destructor here as well, and with it every
// virtual function of the record templates the page derives from, a second copy of what the
// page's own source compiles: with about ninety pages this one file took a minute to compile.
template <class Page>
void add_page()
{
    vnwrap::register_param_page(Page::kMessage, std::unique_ptr<CParamBase>(new Page));
}

// The device parameter pages enter themselves here with register_param_page.
void fill_registry()
{
    add_page<JsonPage>();
    add_page<LiveParam>();
    add_page<Devlog>();
    add_page<CGetSetParam>();
    add_page<Defaultparam>();
    add_page<MainEncode>();
    add_page<SubEncode>();
    add_page<MobileEncode>();
    add_page<AlarmEncode>();
    add_page<VideoCover>();
    add_page<VideoRoi>();
    add_page<VideoOutput>();
    add_page<VoiceCtrl>();
    add_page<VideoSet>();
    add_page<UserAF>();
    add_page<FishEye>();
    add_page<ImgCtrl>();
    add_page<SysParamPTZ>();
    add_page<PtzSchedule>();
    // System information, disks, users, time, maintenance, serial port and auto-upgrade.
    add_page<CSysInfBase>();
    add_page<SysInfHdd>();
    add_page<CSystemID>();
    add_page<SysParamUSer>();
    add_page<SysParamDst>();
    add_page<CSysMaintain>();
    add_page<SysParamSerial>();
    add_page<AutoUpgrade>();
    add_page<IPCSet>();
    add_page<RecPlan>();
    add_page<RecPlanIPC>();
    add_page<RecPlanSmart>();
    add_page<RecConfig>();
    add_page<RecInfo>();
    add_page<CaptureSet>();
    add_page<CaptureJh>();
    add_page<FtpPlan>();
    add_page<AnalogCh>();
    add_page<ChnInfo>();
    add_page<ZeroChannel>();
    add_page<ChLive>();
    // DNS and address filters; VPN, 802.1X, switch and Wi-Fi.
    add_page<NetDNS>();
    add_page<NetFilter>();
    add_page<IPFilter>();
    add_page<IPFilterList>();
    add_page<NetVPN>();
    add_page<IEEEX>();
    add_page<SwitchSet>();
    add_page<TorvaWifi>();
    add_page<NetBase>();
    // Platform access and cloud storage.
    add_page<PlatformSet>();
    add_page<EPlatform>();
    add_page<GB28181>();
    add_page<TAVIKReport>();
    add_page<ProManage>();
    add_page<NormalCloSto>();
    add_page<NormalCloStoEm>();
    add_page<TorvaCloSto>();
    // RTSP, HTTPS and certificates; FTP, e-mail and SNMP.
    add_page<RTSP>();
    add_page<SSL>();
    add_page<SXHTTPS>();
    add_page<SendCertificate>();
    add_page<FTP>();
    add_page<NetEmail>();
    add_page<NewNetEmail>();
    add_page<SNMP>();
    // Motion, PIR and deterrence light.
    add_page<AlarmMotion>();
    add_page<AlarmPIR>();
    add_page<FloodLight>();
    // Alarm inputs, exceptions and PTZ linkage, alarm and e-mail schedules.
    add_page<AlarmIO>();
    add_page<AlarmNewIO>();
    add_page<AlarmAbnormity>();
    add_page<AlarmBlock>();
    add_page<AlarmPtz>();
    add_page<AlarmPlan>();
    add_page<EmailPlan>();
    // Face detection, analytics rules and their tuning.
    add_page<FaceDetection>();
    add_page<GoodsLostLegacy>();
    add_page<HumanDetection>();
    add_page<PeopleCrossCounting>();
    add_page<PerimeterLine>();
    add_page<PerimeterZone>();
    add_page<IntrusionDetection>();
    add_page<RedMantleDetection>();
    add_page<TypeMeterRecognition>();
    add_page<IntelligentNewUser>();
    add_page<OmbrithFD>();
    // Intelligent schedule and display flags; push and HTTP notification; sensor, sound and
    // lens alarms.
    add_page<IntelligentPlan>();
    add_page<ShowIntell>();
    add_page<VNPush>();
    add_page<VNPushSubscription>();
    add_page<HttpSet>();
    add_page<IOAlarmManage>();
    add_page<SoundAlarm>();
    add_page<LensShade>();
}

}  // namespace

void init_global_param_page()
{
    std::call_once(fill_once(), fill_registry);
}

namespace vnwrap {

bool register_param_page(int32_t message, std::unique_ptr<CParamBase> page)
{
    if (page == nullptr) return false;
    std::lock_guard<std::mutex> lock(request_mutex());
    std::lock_guard<std::mutex> entries(map_mutex());
    const bool entered = pages().emplace(message, page.get()).second;
    if (entered) page.release();
    return entered;
}

bool with_param_page(int32_t message, const std::function<void(CParamBase&)>& work)
{
    std::lock_guard<std::mutex> lock(request_mutex());
    const auto it = pages().find(message);
    if (it == pages().end() || it->second == nullptr) return false;
    work(*it->second);
    return true;
}

namespace {
std::mutex& form_mutex()
{
    static std::mutex m;
    return m;
}

std::map<int32_t, ParamForm>& forms()
{
    static std::map<int32_t, ParamForm> m;
    return m;
}
}  // namespace

void remember_param_form(int32_t message, const CParamBase& page)
{
    {
        std::lock_guard<std::mutex> lock(form_mutex());
        if (forms().count(message) != 0) return;
    }
    // Described outside the forms' lock: the probe converts the record once per byte.
    ParamForm form = page.Form();
    std::lock_guard<std::mutex> lock(form_mutex());
    forms().emplace(message, std::move(form));
}

ParamForm param_form(int32_t message)
{
    std::lock_guard<std::mutex> lock(form_mutex());
    const auto it = forms().find(message);
    return it != forms().end() ? it->second : ParamForm();
}

std::vector<int32_t> registered_param_messages()
{
    init_global_param_page();
    std::vector<int32_t> messages;
    std::lock_guard<std::mutex> lock(map_mutex());
    messages.reserve(pages().size());
    for (const auto& entry : pages()) {
        if (entry.second != nullptr) messages.push_back(entry.first);
    }
    return messages;
}

void release_param_pages()
{
    std::map<int32_t, CParamBase*> doomed;
    {
        std::lock_guard<std::mutex> lock(request_mutex());
        std::lock_guard<std::mutex> entries(map_mutex());
        doomed.swap(pages());
    }
    // Destroyed outside the lock: a page's destructor may wait for its own late answers.
    for (auto& entry : doomed) delete entry.second;
}

}  // namespace vnwrap
