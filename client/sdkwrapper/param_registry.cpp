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

// The device parameter pages enter themselves here with register_param_page.
void fill_registry()
{
    vnwrap::register_param_page(JsonPage::kMessage, std::make_unique<JsonPage>());
    vnwrap::register_param_page(LiveParam::kMessage, std::make_unique<LiveParam>());
    vnwrap::register_param_page(Devlog::kMessage, std::make_unique<Devlog>());
    vnwrap::register_param_page(CGetSetParam::kMessage, std::make_unique<CGetSetParam>());
    vnwrap::register_param_page(Defaultparam::kMessage, std::make_unique<Defaultparam>());
    vnwrap::register_param_page(MainEncode::kMessage, std::make_unique<MainEncode>());
    vnwrap::register_param_page(SubEncode::kMessage, std::make_unique<SubEncode>());
    vnwrap::register_param_page(MobileEncode::kMessage, std::make_unique<MobileEncode>());
    vnwrap::register_param_page(AlarmEncode::kMessage, std::make_unique<AlarmEncode>());
    vnwrap::register_param_page(VideoCover::kMessage, std::make_unique<VideoCover>());
    vnwrap::register_param_page(VideoRoi::kMessage, std::make_unique<VideoRoi>());
    vnwrap::register_param_page(VideoOutput::kMessage, std::make_unique<VideoOutput>());
    vnwrap::register_param_page(VoiceCtrl::kMessage, std::make_unique<VoiceCtrl>());
    vnwrap::register_param_page(VideoSet::kMessage, std::make_unique<VideoSet>());
    vnwrap::register_param_page(UserAF::kMessage, std::make_unique<UserAF>());
    vnwrap::register_param_page(FishEye::kMessage, std::make_unique<FishEye>());
    vnwrap::register_param_page(ImgCtrl::kMessage, std::make_unique<ImgCtrl>());
    vnwrap::register_param_page(SysParamPTZ::kMessage, std::make_unique<SysParamPTZ>());
    vnwrap::register_param_page(PtzSchedule::kMessage, std::make_unique<PtzSchedule>());
    // System information, disks, users, time, maintenance, serial port and auto-upgrade.
    vnwrap::register_param_page(CSysInfBase::kMessage, std::make_unique<CSysInfBase>());
    vnwrap::register_param_page(SysInfHdd::kMessage, std::make_unique<SysInfHdd>());
    vnwrap::register_param_page(CSystemID::kMessage, std::make_unique<CSystemID>());
    vnwrap::register_param_page(SysParamUSer::kMessage, std::make_unique<SysParamUSer>());
    vnwrap::register_param_page(SysParamDst::kMessage, std::make_unique<SysParamDst>());
    vnwrap::register_param_page(CSysMaintain::kMessage, std::make_unique<CSysMaintain>());
    vnwrap::register_param_page(SysParamSerial::kMessage, std::make_unique<SysParamSerial>());
    vnwrap::register_param_page(AutoUpgrade::kMessage, std::make_unique<AutoUpgrade>());
    vnwrap::register_param_page(IPCSet::kMessage, std::make_unique<IPCSet>());
    vnwrap::register_param_page(RecPlan::kMessage, std::make_unique<RecPlan>());
    vnwrap::register_param_page(RecPlanIPC::kMessage, std::make_unique<RecPlanIPC>());
    vnwrap::register_param_page(RecPlanSmart::kMessage, std::make_unique<RecPlanSmart>());
    vnwrap::register_param_page(RecConfig::kMessage, std::make_unique<RecConfig>());
    vnwrap::register_param_page(RecInfo::kMessage, std::make_unique<RecInfo>());
    vnwrap::register_param_page(CaptureSet::kMessage, std::make_unique<CaptureSet>());
    vnwrap::register_param_page(CaptureJh::kMessage, std::make_unique<CaptureJh>());
    vnwrap::register_param_page(FtpPlan::kMessage, std::make_unique<FtpPlan>());
    vnwrap::register_param_page(AnalogCh::kMessage, std::make_unique<AnalogCh>());
    vnwrap::register_param_page(ChnInfo::kMessage, std::make_unique<ChnInfo>());
    vnwrap::register_param_page(ZeroChannel::kMessage, std::make_unique<ZeroChannel>());
    vnwrap::register_param_page(ChLive::kMessage, std::make_unique<ChLive>());
    // DNS and address filters; VPN, 802.1X, switch and Wi-Fi.
    vnwrap::register_param_page(NetDNS::kMessage, std::make_unique<NetDNS>());
    vnwrap::register_param_page(NetFilter::kMessage, std::make_unique<NetFilter>());
    vnwrap::register_param_page(IPFilter::kMessage, std::make_unique<IPFilter>());
    vnwrap::register_param_page(IPFilterList::kMessage, std::make_unique<IPFilterList>());
    vnwrap::register_param_page(NetVPN::kMessage, std::make_unique<NetVPN>());
    vnwrap::register_param_page(IEEEX::kMessage, std::make_unique<IEEEX>());
    vnwrap::register_param_page(SwitchSet::kMessage, std::make_unique<SwitchSet>());
    vnwrap::register_param_page(TorvaWifi::kMessage, std::make_unique<TorvaWifi>());
    vnwrap::register_param_page(NetBase::kMessage, std::make_unique<NetBase>());
    // Platform access and cloud storage.
    vnwrap::register_param_page(PlatformSet::kMessage, std::make_unique<PlatformSet>());
    vnwrap::register_param_page(EPlatform::kMessage, std::make_unique<EPlatform>());
    vnwrap::register_param_page(GB28181::kMessage, std::make_unique<GB28181>());
    vnwrap::register_param_page(TAVIKReport::kMessage, std::make_unique<TAVIKReport>());
    vnwrap::register_param_page(ProManage::kMessage, std::make_unique<ProManage>());
    vnwrap::register_param_page(NormalCloSto::kMessage, std::make_unique<NormalCloSto>());
    vnwrap::register_param_page(NormalCloStoEm::kMessage, std::make_unique<NormalCloStoEm>());
    vnwrap::register_param_page(TorvaCloSto::kMessage, std::make_unique<TorvaCloSto>());
    // RTSP, HTTPS and certificates; FTP, e-mail and SNMP.
    vnwrap::register_param_page(RTSP::kMessage, std::make_unique<RTSP>());
    vnwrap::register_param_page(SSL::kMessage, std::make_unique<SSL>());
    vnwrap::register_param_page(SXHTTPS::kMessage, std::make_unique<SXHTTPS>());
    vnwrap::register_param_page(SendCertificate::kMessage, std::make_unique<SendCertificate>());
    vnwrap::register_param_page(FTP::kMessage, std::make_unique<FTP>());
    vnwrap::register_param_page(NetEmail::kMessage, std::make_unique<NetEmail>());
    vnwrap::register_param_page(NewNetEmail::kMessage, std::make_unique<NewNetEmail>());
    vnwrap::register_param_page(SNMP::kMessage, std::make_unique<SNMP>());
    // Motion, PIR and deterrence light.
    vnwrap::register_param_page(AlarmMotion::kMessage, std::make_unique<AlarmMotion>());
    vnwrap::register_param_page(AlarmPIR::kMessage, std::make_unique<AlarmPIR>());
    vnwrap::register_param_page(FloodLight::kMessage, std::make_unique<FloodLight>());
    // Alarm inputs, exceptions and PTZ linkage, alarm and e-mail schedules.
    vnwrap::register_param_page(AlarmIO::kMessage, std::make_unique<AlarmIO>());
    vnwrap::register_param_page(AlarmNewIO::kMessage, std::make_unique<AlarmNewIO>());
    vnwrap::register_param_page(AlarmAbnormity::kMessage, std::make_unique<AlarmAbnormity>());
    vnwrap::register_param_page(AlarmBlock::kMessage, std::make_unique<AlarmBlock>());
    vnwrap::register_param_page(AlarmPtz::kMessage, std::make_unique<AlarmPtz>());
    vnwrap::register_param_page(AlarmPlan::kMessage, std::make_unique<AlarmPlan>());
    vnwrap::register_param_page(EmailPlan::kMessage, std::make_unique<EmailPlan>());
    // Face detection, analytics rules and their tuning.
    vnwrap::register_param_page(FaceDetection::kMessage, std::make_unique<FaceDetection>());
    vnwrap::register_param_page(GoodsLostLegacy::kMessage, std::make_unique<GoodsLostLegacy>());
    vnwrap::register_param_page(HumanDetection::kMessage, std::make_unique<HumanDetection>());
    vnwrap::register_param_page(PeopleCrossCounting::kMessage, std::make_unique<PeopleCrossCounting>());
    vnwrap::register_param_page(PerimeterLine::kMessage, std::make_unique<PerimeterLine>());
    vnwrap::register_param_page(PerimeterZone::kMessage, std::make_unique<PerimeterZone>());
    vnwrap::register_param_page(IntrusionDetection::kMessage, std::make_unique<IntrusionDetection>());
    vnwrap::register_param_page(RedMantleDetection::kMessage, std::make_unique<RedMantleDetection>());
    vnwrap::register_param_page(TypeMeterRecognition::kMessage, std::make_unique<TypeMeterRecognition>());
    vnwrap::register_param_page(IntelligentNewUser::kMessage, std::make_unique<IntelligentNewUser>());
    vnwrap::register_param_page(OmbrithFD::kMessage, std::make_unique<OmbrithFD>());
    // Intelligent schedule and display flags; push and HTTP notification; sensor, sound and
    // lens alarms.
    vnwrap::register_param_page(IntelligentPlan::kMessage, std::make_unique<IntelligentPlan>());
    vnwrap::register_param_page(ShowIntell::kMessage, std::make_unique<ShowIntell>());
    vnwrap::register_param_page(VNPush::kMessage, std::make_unique<VNPush>());
    vnwrap::register_param_page(VNPushSubscription::kMessage, std::make_unique<VNPushSubscription>());
    vnwrap::register_param_page(HttpSet::kMessage, std::make_unique<HttpSet>());
    vnwrap::register_param_page(IOAlarmManage::kMessage, std::make_unique<IOAlarmManage>());
    vnwrap::register_param_page(SoundAlarm::kMessage, std::make_unique<SoundAlarm>());
    vnwrap::register_param_page(LensShade::kMessage, std::make_unique<LensShade>());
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
