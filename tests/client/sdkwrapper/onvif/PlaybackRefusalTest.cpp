// A logged-in ONVIF camera keeps no recordings: every playback operation through the
// dispatch is refused, and the camera hears nothing of it. Neither does the maker's
// wrapper take the camera's handle for one of its devices.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "OnvifWrapperTestSupport.h"
#include "vendor_dispatch.h"
#include "vn_sdk_wrapper.h"

namespace onvifwraptest {
namespace {

constexpr unsigned kOnvif = 3;

class OnvifPlaybackTest : public OnvifWrapperSimTest {
};

TEST_F(OnvifPlaybackTest, EveryPlaybackOperationIsRefusedAndNothingReachesTheCamera)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForCount(3));
    // The logged-in session goes on asking the camera by itself, as late as a loaded machine
    // makes it: its event subscription, and what it asked before. Nothing else may come.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> before = sim->Operations();

    const char* day = R"({"channel": 0, "begin time": "2024-05-06 00:00:00", "end time": "2024-05-06 23:59:59"})";
    const char* download = R"({"index": 11, "file name": "/tmp/never.mp4"})";
    const auto ignore = [](const char*, void*) {};
    for (const unsigned vendor : {kOnvif, 0u}) {
        SCOPED_TRACE(vendor);
        EXPECT_EQ(qt_search_record_by_month(vendor, device, R"({"time": "2024-05"})", ignore, nullptr), nullptr);
        EXPECT_EQ(qt_search_record_by_day(vendor, device, day, ignore, nullptr), nullptr);
        EXPECT_EQ(qt_start_download_by_file(vendor, device, download, ignore, nullptr), nullptr);
        EXPECT_EQ(qt_start_download_by_time(vendor, device, download, ignore, nullptr), nullptr);
        remote_playback_param remote{};
        remote.device = device;
        remote.json = day;
        EXPECT_EQ(qt_start_remote_playback(vendor, &remote), nullptr);
        EXPECT_EQ(qt_start_playback_thumbnails(vendor, device, "{}", ignore, nullptr), nullptr);
        void* members[1] = {device};
        sync_playback_param sync{};
        sync.sessions = members;
        sync.count = 1;
        EXPECT_EQ(qt_start_sync_playback(vendor, &sync), nullptr);
        EXPECT_NE(qt_stop_playback(vendor, device), 0);
        EXPECT_NE(qt_stop_download(vendor, device), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::set<std::string> asked(before.begin(), before.end());
    const std::vector<std::string> after = sim->Operations();
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        const bool own = asked.count(after[i]) == 1 || after[i].rfind("Events.", 0) == 0;
        EXPECT_TRUE(own) << after[i] << ": the camera heard of a playback";
    }
}

}  // namespace
}  // namespace onvifwraptest
