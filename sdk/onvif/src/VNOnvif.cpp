// The exported interface: the device list and the calls that reach its sessions.

#include "VNOnvif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

#include <openssl/crypto.h>

#include "ClVNDevice.h"
#include "IoService.h"
#include "OnvifLog.h"
#include "SearchDev.h"
#include "StreamEvent.h"
#include "UtcOffset.h"
#include "onvifStream.h"

namespace {

// The caller makes its device calls from one thread at a time; the lock only keeps a
// careless caller from corrupting the list.
std::mutex g_listLock;
std::list<std::shared_ptr<ClVNDevice>> g_devices;

// Session and search threads are detached and may still be inside a request (which draws
// random bytes for its MessageID) when the host process exits: the crypto library must not
// tear its locks down under them at exit. Asked for when the library is loaded, before the
// crypto library's first use.
const bool g_cryptoKeptAtExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

// Searches started and not yet stopped; the caller makes its search calls from one thread.
std::list<std::shared_ptr<SearchDev>> g_searches;

int32_t search_conn_second = 0;
int32_t search_send_second = 0;
int32_t search_recv_second = 0;

std::shared_ptr<ClVNDevice> FindDevice(const void* handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_listLock);
    for (const auto& device : g_devices) {
        if (device.get() == handle) {
            return device;
        }
    }
    return nullptr;
}

} // namespace

VN_API int32_t VNOnvifInit(void)
{
    hl::sdk_io_service();
    if (!onvifStream::EventStream()) {
        onvifStream::SetEventStream(StreamEvent::start_event());
    }
    return 0;
}

VN_API int32_t VNOnvifRelease(void)
{
    std::shared_ptr<StreamEvent> loop = onvifStream::EventStream();
    if (loop) {
        onvifStream::SetEventStream(nullptr);
        StreamEvent::stop_event(loop);
    }
    onvif_log_close();
    return 0;
}

VN_API void* VNOnvifConnectionStart(const VNNetConnectionParam* param)
{
    if (param == nullptr || param->address == nullptr) {
        return nullptr;
    }
    std::shared_ptr<ClVNDevice> device = ClVNDevice::login(*param);
    std::lock_guard<std::mutex> lock(g_listLock);
    g_devices.push_back(device);
    return device.get();
}

VN_API void VNOnvifConnectionStop(void** handle)
{
    if (handle == nullptr) {
        return;
    }
    void* wanted = *handle;
    *handle = nullptr;
    if (wanted == nullptr) {
        return;
    }
    std::shared_ptr<ClVNDevice> device;
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        auto it = std::find_if(g_devices.begin(), g_devices.end(),
                               [wanted](const std::shared_ptr<ClVNDevice>& d) { return d.get() == wanted; });
        if (it == g_devices.end()) {
            return;
        }
        device = *it;
        g_devices.erase(it);
    }
    // Outside the lock: the stop waits for the I/O worker, whose callbacks may call in.
    ClVNDevice::logout(device);
}

VN_API int32_t RORirurUtartPreview(void* handle, const VNNetPreviewParam* param)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    if (!device || param == nullptr) {
        return -1;
    }
    return device->start_video(*param);
}

VN_API void RORirurUtopPreview(void* handle, int32_t number)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    if (device) {
        device->stop_video(number);
    }
}

VN_API void VNOnvifReconnect(void) {}

VN_API int32_t VNOnvifAlarmSubscribe(void* handle)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device ? device->Subscribe_alarmCtrl() : 0;
}

VN_API int32_t VNOnvifAsyncCapture(void* handle, const VNNetDevCaptureParam* param)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device && param != nullptr ? device->SnapShot(param) : 0;
}

VN_API int32_t VNOnvifQueryParam(void* handle, const VNNetQueryParamParam* param)
{
    if (handle == nullptr || param == nullptr) {
        return 0;
    }
    std::printf("param type=%u, size=%u, listsize=%u\n", param->type, param->recordSize, param->elementSize);
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device ? device->QueryParam(param) : 0;
}

VN_API int32_t VNOnvifQueryParamEx(void* handle, const VNNetQueryParamParamEx* param)
{
    if (handle == nullptr || param == nullptr) {
        return 0;
    }
    std::printf("param type=%u, size=%u, listsize=%u\n", param->type, param->recordSize, param->elementSize);
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device ? device->QueryParamEx(param) : 0;
}

VN_API int32_t RORirurUetParam(void* handle, const VNNetSetParamParam* param)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device && param != nullptr ? device->SetParam(param) : 0;
}

VN_API int32_t VNOnvifRemoteTest(void* handle, const VNNetRemoteTestParam* param)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device && param != nullptr ? device->RemoteTest(param) : 0;
}

VN_API int32_t VNOnvifGetLocalTimeZone(char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const std::string offset = UtcOffset::OffsetText(UtcOffset::LocalMinusUtcSeconds());
    if (!offset.empty()) {
        std::memcpy(text, offset.c_str(), offset.size() + 1);
    }
    return 0;
}

VN_API bool RORirurUetSeachTimeout(int32_t connectSeconds, int32_t sendSeconds, int32_t receiveSeconds)
{
    search_conn_second = connectSeconds;
    search_send_second = sendSeconds;
    search_recv_second = receiveSeconds;
    return true;
}

VN_API void* RORirurUearchDevStart(const VNNetSearchDevParam* param)
{
    if (param == nullptr) {
        return nullptr;
    }
    std::shared_ptr<SearchDev> search =
        SearchDev::start_Search(*param, search_conn_second, search_send_second, search_recv_second);
    std::lock_guard<std::mutex> lock(g_listLock);
    g_searches.push_back(search);
    return search.get();
}

VN_API void RORirurUearchDevStop(void** handle)
{
    if (handle == nullptr) {
        return;
    }
    void* wanted = *handle;
    *handle = nullptr;
    if (wanted == nullptr) {
        return;
    }
    std::shared_ptr<SearchDev> search;
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        auto it = std::find_if(g_searches.begin(), g_searches.end(),
                               [wanted](const std::shared_ptr<SearchDev>& s) { return s.get() == wanted; });
        if (it == g_searches.end()) {
            return;
        }
        search = *it;
        g_searches.erase(it);
    }
    // Outside the lock: the stop waits for the I/O worker, whose callbacks may call in.
    SearchDev::stop_Search(search);
}

VN_API int32_t VNOnvifPTZControl(void* handle, uint32_t command, const PTZControlReq* request)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device ? device->PTZControl(command, request) : 0;
}

VN_API int32_t VNOnvifGetPresets(void* handle, NVC_PTZ_Preset_s* presets, uint32_t count)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device ? device->GetPresets(presets, count) : 0;
}

VN_API bool VNOnvifGetDevPages(void* handle, ONVIF_PAGE_S* pages)
{
    std::shared_ptr<ClVNDevice> device = FindDevice(handle);
    return device && pages != nullptr ? device->GetDevPages(*pages) : false;
}
