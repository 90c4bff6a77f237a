#include "param_registry.h"

#include "AlarmEncode.h"
#include "AnalogCh.h"
#include "CGetSetParam.h"
#include "ChLive.h"
#include "ChnInfo.h"
#include "Defaultparam.h"
#include "Devlog.h"
#include "FishEye.h"
#include "ImgCtrl.h"
#include "JsonPage.h"
#include "LiveParam.h"
#include "MainEncode.h"
#include "MobileEncode.h"
#include "PtzSchedule.h"
#include "SubEncode.h"
#include "SysParamPTZ.h"
#include "UserAF.h"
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
    vnwrap::register_param_page(AnalogCh::kMessage, std::make_unique<AnalogCh>());
    vnwrap::register_param_page(ChnInfo::kMessage, std::make_unique<ChnInfo>());
    vnwrap::register_param_page(ZeroChannel::kMessage, std::make_unique<ZeroChannel>());
    vnwrap::register_param_page(ChLive::kMessage, std::make_unique<ChLive>());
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
