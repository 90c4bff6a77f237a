#include "CONVIFDevice.h"

#include "onvif_base_instance.h"
#include "onvif_capture_from_device.h"
#include "onvif_preview.h"
#include "onvif_search_modify.h"
#include "onvif_ptz_control_impl.h"

namespace {
constexpr int kNotOffered = -1;
}  // namespace

CONVIFDevice::CONVIFDevice() = default;

CONVIFDevice::~CONVIFDevice()
{
    logout();
}

int CONVIFDevice::login(const device_login_param* param)
{
    logout();
    return connection_.login(param);
}

int CONVIFDevice::logout()
{
    {
        // Session callbacks never take this mutex, so stopping under it cannot block them.
        std::lock_guard<std::mutex> lock(session_mutex_);
        for (auto& entry : sessions_) {
            entry.second->stop();
            delete entry.second;
        }
        sessions_.clear();
    }
    return connection_.logout();
}

std::string CONVIFDevice::get_login_rsp() const
{
    return connection_.get_login_rsp();
}

int CONVIFDevice::get_device_type() const
{
    return connection_.device_kind();
}

onvif_base_instance* CONVIFDevice::start_preview(const _preview_param_* param)
{
    auto* session = new onvif_preview(this, connection_.handle());
    if (session->start(param) != 0) {
        delete session;
        return nullptr;
    }
    insert_session(session);
    return session;
}

int CONVIFDevice::stop_preview(void* handle)
{
    stop_session(handle);
    return 0;
}

int CONVIFDevice::stop_session(void* handle)
{
    if (handle == nullptr) return 0;
    onvif_base_instance* session = nullptr;
    {
        std::lock_guard<std::mutex> lock(session_mutex_);
        auto it = sessions_.find(handle);
        if (it != sessions_.end()) {
            session = it->second;
            sessions_.erase(it);
        }
    }
    if (session != nullptr) {
        session->stop();
        delete session;
    }
    return 0;
}

void CONVIFDevice::insert_session(onvif_base_instance* session)
{
    if (session == nullptr) return;
    std::lock_guard<std::mutex> lock(session_mutex_);
    sessions_.emplace(static_cast<void*>(session), session);
}

int CONVIFDevice::ptz_operation(const char* json)
{
    return onvif_ptz_control_impl()(json, connection_.handle());
}

int CONVIFDevice::capture_picture_from_device(const char* json)
{
    return onvif_capture_from_device()(json, connection_.handle());
}

int CONVIFDevice::search_device_start(const char* json, vn_json_callback callback, void* user)
{
    return onvif_search_modify::search_device_start(json, callback, user);
}

int CONVIFDevice::search_device_stop()
{
    return onvif_search_modify::search_device_stop();
}

CONVIFDevice* CONVIFDevice::get_device(void* handle, bool)
{
    return static_cast<CONVIFDevice*>(handle);
}
