#include "ParamDeviceStore.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "CVNDevice.h"

namespace vnparam {

namespace {

// Never destroyed: pages (and their stores) may outlive the static objects at exit.
std::mutex& list_mutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<ParamDeviceStore*>& stores()
{
    static auto* list = new std::vector<ParamDeviceStore*>;
    return *list;
}

}  // namespace

ParamDeviceId ParamDeviceStore::idOf(const CVNDevice* device)
{
    return device != nullptr ? ParamDeviceId(reinterpret_cast<uintptr_t>(device->handle())) : 0;
}

ParamDeviceStore::ParamDeviceStore()
{
    std::lock_guard<std::mutex> lock(list_mutex());
    stores().push_back(this);
}

ParamDeviceStore::~ParamDeviceStore()
{
    std::lock_guard<std::mutex> lock(list_mutex());
    auto& list = stores();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ParamDeviceStore::release(ParamDeviceId id)
{
    if (id == 0) return;
    // Held under the list lock so that no store is destroyed while it drops; drop() takes
    // only the store's own lock and calls nothing else.
    std::lock_guard<std::mutex> lock(list_mutex());
    for (ParamDeviceStore* store : stores()) store->drop(id);
}

}  // namespace vnparam
