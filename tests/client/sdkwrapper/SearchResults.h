#ifndef VN_TESTS_SDKWRAPPER_SEARCH_RESULTS_H
#define VN_TESTS_SDKWRAPPER_SEARCH_RESULTS_H

// What a wrapper's LAN search hands its caller: one JSON text per device, then a null text.
// Callback is the search's result callback with a SearchResults as its user pointer.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SearchResults {
    static constexpr int kWaitMs = 20000;

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Json::Value> devices;
    int nulls = 0;
    bool deviceAfterNull = false;

    static void Callback(const char* json, void* user)
    {
        auto* self = static_cast<SearchResults*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        if (json == nullptr) {
            ++self->nulls;
        } else {
            self->deviceAfterNull |= self->nulls > 0;
            Json::Value value;
            std::string errors;
            std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
            EXPECT_TRUE(reader->parse(json, json + std::strlen(json), &value, &errors)) << json;
            self->devices.push_back(value);
        }
        self->changed.notify_all();
    }

    bool WaitDone()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kWaitMs), [this] { return nulls > 0; });
    }
};

#endif
