/*
 * Ties one camera's login connection to the sessions that run on it and hands out registry handles
 * for both. A session is started first, then entered in the registry and the map; ending it
 * reverses this: out of the map, retired, stopped, deleted. Snapshot and camera control requests
 * are passed to short-lived job objects together with the connection's current SDK handle.
 */
#include "CONVIFDevice.h"

#include "handle_registry.h"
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
    std::map<void*, onvif_base_instance*> running;
    {
        std::lock_guard<std::mutex> lock(session_mutex_);
        running.swap(sessions_);
    }
    for (auto& entry : running) {
        handle_registry::instance().retire(handle_registry::kind::onvif_session, entry.first);
        entry.second->stop();
        delete entry.second;
    }
    // The connection ends last, because the sessions were created with its SDK handle and may use
    // it while they stop.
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

void* CONVIFDevice::start_preview(const _preview_param_* param)
{
    auto* session = new onvif_preview(this, connection_.handle());
    // A session that fails to start has not been entered anywhere yet, so it can be deleted
    // directly.
    if (session->start(param) != 0) {
        delete session;
        return nullptr;
    }
    return insert_session(session);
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
            // Whoever removes the entry owns the session. When two threads stop the same handle,
            // the second finds nothing and returns 0, so the session is deleted once.
            sessions_.erase(it);
        }
    }
    if (session != nullptr) {
        handle_registry::instance().retire(handle_registry::kind::onvif_session, handle);
        session->stop();
        delete session;
    }
    return 0;
}

void* CONVIFDevice::insert_session(onvif_base_instance* session)
{
    if (session == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(session_mutex_);
    // The registry stores the address as an untyped pointer to onvif_base_instance, so a lookup
    // must cast back to that type and not to a derived class.
    void* handle = handle_registry::instance().add(handle_registry::kind::onvif_session, session);
    sessions_.emplace(handle, session);
    return handle;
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

void* CONVIFDevice::add_device(CONVIFDevice* device)
{
    // The device must not be null, since its handle_ is written here.
    device->handle_ = handle_registry::instance().add(handle_registry::kind::onvif_device, device);
    return device->handle_;
}

CONVIFDevice* CONVIFDevice::get_device(void* handle, bool)
{
    return static_cast<CONVIFDevice*>(handle_registry::instance().peek(handle_registry::kind::onvif_device, handle));
}
