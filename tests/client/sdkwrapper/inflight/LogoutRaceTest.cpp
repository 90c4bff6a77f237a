// Previews started, switched and stopped on one thread while another logs their device out
// and in again, round after round: a session never outlives the logout that ended it (its
// handle is refused afterwards and the connection under it is never stopped first), a start
// that a logout overtakes fails cleanly, and no status reaches a caller after its preview
// was stopped, by the caller or by the logout. Meant also for the ThreadSanitizer build,
// where an unguarded read of the device's login state shows as a report.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "PlayLibraryEnvironment.h"
#include "TestMedia.h"
#include "Watchdog.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

constexpr int kRaceRounds = 40;
constexpr const char* kMain = "{\"channel\": 0, \"auto connect\": true}";
constexpr const char* kSub = "{\"stream type\": \"sub stream\"}";

// The caller of one preview start: counts what its callback hears after the preview ended:
// after the start answered null, after the caller's stop returned, or, for a preview that
// a logout ended (its stop answered -5), after that logout returned. Kept until the end of
// the test, so a late callback finds it.
struct Probe {
    std::atomic<bool> ended{false};
    std::atomic<int> late{0};
    std::atomic<int> heard{0};

    static void OnStatus(const char* /*json*/, void* user)
    {
        auto* self = static_cast<Probe*>(user);
        if (self->ended.load()) ++self->late;
        ++self->heard;
    }
};

struct RaceTally {
    std::atomic<bool> stop{false};
    std::atomic<long> started{0};
    std::atomic<long> refused{0};        // starts that answered null
    std::atomic<long> endedByLogout{0};  // stops that found the session gone (-5)
    std::mutex probesMutex;
    std::deque<std::unique_ptr<Probe>> probes;
    std::string unexpected;  // guarded by probesMutex

    Probe& NewProbe()
    {
        std::lock_guard<std::mutex> lock(probesMutex);
        probes.push_back(std::make_unique<Probe>());
        return *probes.back();
    }
    // The logouts the main thread began and those that returned.
    std::atomic<long> logoutsBegun{0};
    std::atomic<long> logoutsDone{0};
    // A preview thread keeps its preview until a logout has ended it.
    std::atomic<bool> keeping{false};
    std::atomic<long> outlived{0};
};

void Note(RaceTally& tally, const std::string& text)
{
    std::lock_guard<std::mutex> lock(tally.probesMutex);
    if (tally.unexpected.empty()) tally.unexpected = text;
}

// Stops each preview at once, or, with `keep`, keeps it until a logout that began after its
// start has returned.
void Previews(void* device, RaceTally& tally, bool keep)
{
    while (!tally.stop.load()) {
        Probe& probe = tally.NewProbe();
        _preview_param_ p{};
        p.device = device;
        p.json = kMain;
        p.result_callback = &Probe::OnStatus;
        p.user = &probe;
        void* session = vn_start_preview(&p);
        if (session == nullptr) {
            probe.ended.store(true);
            ++tally.refused;
            std::this_thread::yield();
            continue;
        }
        ++tally.started;
        const int switched = vn_switch_stream_type(session, kSub);
        if (keep) {
            const long begun = tally.logoutsBegun.load();
            tally.keeping.store(true);
            while (tally.logoutsDone.load() <= begun && !tally.stop.load()) std::this_thread::yield();
            tally.keeping.store(false);
            if (tally.logoutsDone.load() > begun && vn_get_volume(session) != -5) ++tally.outlived;
        }
        const int stopped = vn_stop_preview(session);
        if (stopped == 0) probe.ended.store(true);
        if (stopped == -5) {
            // The logout that ended it began before this answer; it has ended the preview
            // once it returned.
            const long begun = tally.logoutsBegun.load();
            while (tally.logoutsDone.load() < begun) std::this_thread::yield();
            probe.ended.store(true);
            ++tally.endedByLogout;
        } else if (stopped != 0) {
            Note(tally, "vn_stop_preview answered " + std::to_string(stopped));
        }
        // A switch answers its result, or -5 once a logout has ended the session.
        if (switched != 0 && switched != -1 && switched != -5) {
            Note(tally, "vn_switch_stream_type answered " + std::to_string(switched));
        }
    }
}

std::size_t Successes(wraptest::Listener& listener)
{
    const auto statuses = listener.Statuses();
    return std::size_t(std::count(statuses.begin(), statuses.end(), "success"));
}

TEST(LogoutRace, PreviewsNeverOutliveTheLogoutAndNothingIsHeardAfterAStop)
{
    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(sim);
    vn::testmedia::StreamSpec spec;
    spec.frames = 50;
    devsim::SimStreamSource source;
    for (const auto& f : vn::testmedia::VideoFrames(spec)) source.frames.push_back(f.bytes());
    sim->SetStreamSource(source);

    wraptest::Listener listener;  // outlives the device, whose connection calls it
    void* device = vn_create_device();
    const std::string login = wraptest::LoginText(sim->Port());
    ASSERT_EQ(vn_device_login(device, login.c_str(), &wraptest::Listener::OnStatus, nullptr, &listener), 0);
    ASSERT_TRUE(listener.WaitStatus("success"));

    RaceTally tally;
    {
        vntest::Watchdog watchdog(std::chrono::seconds(240), "the logout rounds");
        std::thread quick(Previews, device, std::ref(tally), false);
        std::thread kept(Previews, device, std::ref(tally), true);
        for (int round = 0; round < kRaceRounds && !::testing::Test::HasFailure(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const long before = tally.started.load();
            // Lets some previews run on this login before it ends.
            EXPECT_TRUE(wraptest::Eventually([&] { return tally.started.load() > before || tally.keeping.load(); }, 10000));
            ++tally.logoutsBegun;
            EXPECT_EQ(vn_device_logout(device), 0);
            ++tally.logoutsDone;
            const std::size_t successes = Successes(listener);
            EXPECT_EQ(vn_device_login(device, login.c_str(), &wraptest::Listener::OnStatus, nullptr, &listener), 0);
            EXPECT_TRUE(wraptest::Eventually([&] { return Successes(listener) > successes; }, 10000));
        }
        tally.stop.store(true);
        quick.join();
        kept.join();
        EXPECT_EQ(vn_destroy_device(device), 0);
    }
    EXPECT_TRUE(tally.unexpected.empty()) << tally.unexpected;
    EXPECT_EQ(tally.outlived.load(), 0) << "a preview outlived the logout of its device";
    EXPECT_GT(tally.started.load(), long(kRaceRounds));
    long heard = 0;
    for (const auto& probe : tally.probes) {
        EXPECT_EQ(probe->late.load(), 0) << "a status came after the preview had ended";
        heard += probe->heard.load();
    }
    EXPECT_GT(heard, 0);
    std::printf("previews started %ld, refused %ld, ended by a logout %ld\n", tally.started.load(),
                tally.refused.load(), tally.endedByLogout.load());
}

}  // namespace
