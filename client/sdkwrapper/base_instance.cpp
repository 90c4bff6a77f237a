#include "base_instance.h"

#include "VNPlay.h"

#include <utility>

#include "handle_registry.h"

base_instance::base_instance(CVNDevice* device, int32_t kind, const char* name, std::string tag)
    : device_(device), tag_(std::move(tag)), kind_(kind), name_(name)
{
}

base_instance::~base_instance()
{
    // Normally retired already by whoever stops the session, or never entered when its start
    // failed; then this finds nothing to do.
    if (handle_ != nullptr) handle_registry::instance().retire_session(handle_);
}

void base_instance::end_player(void*& player)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.store(false);
    }
    // Outside `mutex_`: the stop waits for a message being delivered, which takes it.
    if (player != nullptr) {
        play_handle_.store(nullptr);
        VNPlayStopPlay(player);
        VNPlayDestroyPlayInstance(player);
        player = nullptr;
    }
}
