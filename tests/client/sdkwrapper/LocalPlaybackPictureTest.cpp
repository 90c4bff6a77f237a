// Local playback drawn into a video widget, in a zone with an offset and daylight saving:
// two MP4 files of one channel, 08:00-08:10 and 08:10-08:20 of a day, play as one list from
// 08:00 and a seek to 08:15 lands in the second; an AVI file plays and seeks the same way;
// a member of a synchronised playback is its group's to stop; and through the device
// facade, a status that a stopped play posted names that play, not the next one, and the
// draw callback runs only while its play is registered. Needs OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FacadeTestSupport.h"
#include "GlAvailable.h"
#include "LocalPlaybackMedia.h"
#include "PlayLibraryEnvironment.h"
#include "ScratchDir.h"
#include "VNEventTypes.h"
#include "VideoViewProbe.h"
#include "devBase.h"
#include "devLocalPlay.h"
#include "vendor_dispatch.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using localplay::UtcUs;
using vntest::Pump;

constexpr uint64_t kSecondUs = localplay::kUsPerSecond;
// Ten minutes of one picture a second: the player paces them in real time.
constexpr int kTenMinutes = 600;

std::string PlayedTime(void* session)
{
    char text[32] = {};
    return qt_get_current_time(VENDOR_VN, session, text, sizeof text) == 0 ? text : "";
}

Json::Value ListEntry(const std::string& path, uint64_t begin, uint64_t end)
{
    Json::Value entry(Json::objectValue);
    entry["path"] = path;
    entry["begin time"] = Json::UInt64(begin);
    entry["end time"] = Json::UInt64(end);
    return entry;
}

class LocalPlaybackPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
        // The zone is in force: 08:00 UTC of this summer day is 10:00 on the local clock.
        std::tm local{};
        const std::time_t t = std::time_t(UtcUs(2024, 7, 15, 8, 0, 0) / kSecondUs);
        localtime_r(&t, &local);
        ASSERT_EQ(local.tm_hour, 10);
        host.resize(320, 240);
        host.show();
    }

    // Two files of channel 1 of 2024-07-15: 08:00:00-08:09:59 and 08:10:00-08:19:59.
    std::string DayList(bool sync = false)
    {
        const std::string first = dir.file("1_Gate_20240715080000.mp4");
        const std::string second = dir.file("1_Gate_20240715081000.mp4");
        EXPECT_TRUE(localplay::WriteClip(first, UtcUs(2024, 7, 15, 8, 0, 0), kTenMinutes, kSecondUs));
        EXPECT_TRUE(localplay::WriteClip(second, UtcUs(2024, 7, 15, 8, 10, 0), kTenMinutes, kSecondUs));
        Json::Value request(Json::objectValue);
        request["file list"].append(ListEntry(first, UtcUs(2024, 7, 15, 8, 0, 0), UtcUs(2024, 7, 15, 8, 10, 0)));
        request["file list"].append(ListEntry(second, UtcUs(2024, 7, 15, 8, 10, 0), UtcUs(2024, 7, 15, 8, 20, 0)));
        request["sync play"] = sync;
        return Json::FastWriter().write(request);
    }

    void* Start(const std::string& json, QWidget* window)
    {
        local_playback_param p{};
        p.json = json.c_str();
        p.window = window;
        p.status_callback = &localplay::StatusLog::OnStatus;
        p.user = &heard;
        return qt_start_local_playback(VENDOR_VN, &p);
    }

    // Waits for the first picture and returns the time it shows.
    static std::string FirstTime(void* session, const std::string& notBefore)
    {
        Pump([&] { return PlayedTime(session) >= notBefore; }, 15000);
        return PlayedTime(session);
    }

    vntest::ScratchDir dir{"vn-local-picture"};
    localplay::StatusLog heard;
    QWidget host;
};

TEST_F(LocalPlaybackPicture, ADayOfTwoFilesPlaysFromItsStartAndSeeksIntoTheSecond)
{
    void* session = Start(DayList(), &host);
    ASSERT_NE(session, nullptr);
    const std::string first = FirstTime(session, "2024-07-15 08:00:00");
    EXPECT_EQ(first.substr(0, 18), "2024-07-15 08:00:0") << first;
    EXPECT_EQ(qt_seek_by_time(VENDOR_VN, session, "2024-07-15 08:15"), -1) << "a text without seconds names no time";
    EXPECT_EQ(qt_seek_by_time(VENDOR_VN, session, "2024-07-15 08:15:00"), 0);
    const std::string landed = FirstTime(session, "2024-07-15 08:15:00");
    EXPECT_GE(landed, "2024-07-15 08:15:00");
    EXPECT_LE(landed, "2024-07-15 08:15:02") << "within two seconds of the asked time";
    // Back into the first file.
    EXPECT_EQ(qt_seek_by_time(VENDOR_VN, session, "2024-07-15 08:05:00"), 0);
    Pump([&] { const std::string t = PlayedTime(session); return t >= "2024-07-15 08:05:00" && t < "2024-07-15 08:10:00"; });
    const std::string back = PlayedTime(session);
    EXPECT_GE(back, "2024-07-15 08:05:00");
    EXPECT_LE(back, "2024-07-15 08:05:02");
    // A recording of an ONVIF camera is played by the same session kind.
    char onvifText[32] = {};
    EXPECT_EQ(qt_get_current_time(VENDOR_ONVIF, session, onvifText, sizeof onvifText), 0);
    EXPECT_EQ(std::string(onvifText).substr(0, 15), back.substr(0, 15));
    EXPECT_EQ(qt_stop_playback(VENDOR_VN, session), 0);
    EXPECT_EQ(qt_stop_playback(VENDOR_VN, session), -5);
}

TEST_F(LocalPlaybackPicture, AnAviFilePlaysAndSeeksTheSameWay)
{
    // The AVI reader starts at the last key frame stamped strictly before the asked time: a
    // key frame every two seconds keeps that within two seconds.
    const std::string path = dir.file("1_Gate_20240715080000.avi");
    ASSERT_TRUE(localplay::WriteClip(path, UtcUs(2024, 7, 15, 8, 0, 0), kTenMinutes, kSecondUs, nullptr, 2));
    Json::Value request(Json::objectValue);
    request["file name"] = path;
    void* session = Start(Json::FastWriter().write(request), &host);
    ASSERT_NE(session, nullptr);
    const std::string first = FirstTime(session, "2024-07-15 08:00:00");
    EXPECT_EQ(first.substr(0, 18), "2024-07-15 08:00:0") << first;
    EXPECT_EQ(qt_seek_by_time(VENDOR_VN, session, "2024-07-15 08:05:00"), 0);
    const std::string landed = FirstTime(session, "2024-07-15 08:04:58");
    EXPECT_GE(landed, "2024-07-15 08:04:58");
    EXPECT_LE(landed, "2024-07-15 08:05:02");
    EXPECT_EQ(qt_stop_playback(VENDOR_VN, session), 0);
}

// Members prepared with "sync play" wait for their group, which plays and seeks them; the
// wrapper's stop of a member answers -5 and the group plays on.
TEST_F(LocalPlaybackPicture, AMemberOfASynchronisedPlaybackIsItsGroupsToStop)
{
    QWidget other;
    other.resize(320, 240);
    other.show();
    const std::string json = DayList(true);
    void* members[] = {Start(json, &host), Start(json, &other)};
    ASSERT_NE(members[0], nullptr);
    ASSERT_NE(members[1], nullptr);
    EXPECT_EQ(PlayedTime(members[0]), "") << "a member does not play before its group";
    sync_playback_param p{};
    p.sessions = members;
    p.count = 2;
    void* group = qt_start_sync_playback(VENDOR_VN, &p);
    ASSERT_NE(group, nullptr);
    const std::string first = FirstTime(members[0], "2024-07-15 08:00:00");
    EXPECT_EQ(first.substr(0, 18), "2024-07-15 08:00:0") << first;

    EXPECT_EQ(qt_stop_playback(VENDOR_VN, members[0]), -5);
    EXPECT_TRUE(Pump([&] { return PlayedTime(members[0]) > first; })) << "the group plays on";
    EXPECT_EQ(qt_seek_by_time(VENDOR_VN, group, "2024-07-15 08:15:00"), 0);
    for (void* member : members) {
        const std::string landed = FirstTime(member, "2024-07-15 08:15:00");
        EXPECT_GE(landed, "2024-07-15 08:15:00");
        EXPECT_LE(landed, "2024-07-15 08:15:02");
    }
    EXPECT_EQ(qt_stop_playback(VENDOR_VN, group), 0);
    EXPECT_EQ(qt_stop_playback(VENDOR_VN, members[0]), -5) << "the group deleted its members";
}

// The window's callbacks as a play window would supply them: the facade's status callback,
// noted once it has posted, and a draw callback that draws only while its play is
// registered.
struct WindowCallbacks {
    static std::mutex m;
    static std::vector<std::string> posted;
    static std::vector<void*> drawnFor;
    static std::set<void*> records;

    static void OnStatus(const char* json, void* record)
    {
        devBase::localPlayStatus(json, record);
        std::lock_guard<std::mutex> lock(m);
        posted.push_back(localplay::ParseJson(json)["status"].asString());
        records.insert(record);
    }
    static void OnDraw(void*, void* record)
    {
        devBase::whileLocalPlayRegistered(record, [&](const SessionRecord& r, void* handle) {
            std::lock_guard<std::mutex> lock(m);
            if (r.kind == VNEvent::LocalPlay) drawnFor.push_back(handle);
        });
    }
    static bool Posted(const std::string& status)
    {
        std::lock_guard<std::mutex> lock(m);
        return std::find(posted.begin(), posted.end(), status) != posted.end();
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> lock(m);
        posted.clear();
        drawnFor.clear();
        records.clear();
    }
};
std::mutex WindowCallbacks::m;
std::vector<std::string> WindowCallbacks::posted;
std::vector<void*> WindowCallbacks::drawnFor;
std::set<void*> WindowCallbacks::records;

std::vector<facadetest::Seen> OfSession(const facadetest::Recorder& recorder, void* session)
{
    std::vector<facadetest::Seen> out;
    for (const auto& s : recorder.ofType(VNEvent::LocalPlay)) {
        if (s.session == session) out.push_back(s);
    }
    return out;
}

TEST_F(LocalPlaybackPicture, AStatusOfAStoppedPlayNamesThatPlay)
{
    WindowCallbacks::Clear();
    const std::string clip = dir.file("1_Gate_20240715080000.mp4");
    ASSERT_TRUE(localplay::WriteClip(clip, UtcUs(2024, 7, 15, 8, 0, 0), 10, 40000));
    Json::Value request(Json::objectValue);
    request["file name"] = clip;
    const std::string json = Json::FastWriter().write(request);
    facadetest::Recorder window;
    int marker = 0;
    _Stream_Params_ params = makeStreamParams(&window, &marker, json.c_str(), &host);
    params.statusCallback = &WindowCallbacks::OnStatus;
    params.drawCallback = &WindowCallbacks::OnDraw;

    // The first play ends while the window is busy: its "file play end" waits in the queue.
    void* old = devBase::startLocalPlay(VENDOR_ONVIF, VNEvent::LocalPlay, params);
    ASSERT_NE(old, nullptr);
    for (int waited = 0; waited < 15000 && !WindowCallbacks::Posted("file play end"); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WindowCallbacks::Posted("file play end"));
    void* oldRecord = nullptr;
    {
        std::lock_guard<std::mutex> lock(WindowCallbacks::m);
        ASSERT_EQ(WindowCallbacks::records.size(), 1u);
        oldRecord = *WindowCallbacks::records.begin();
    }
    EXPECT_TRUE(devBase::whileLocalPlayRegistered(oldRecord, nullptr));
    EXPECT_EQ(devBase::stopLocalPlay(VENDOR_ONVIF, old), -1);
    EXPECT_FALSE(devBase::whileLocalPlayRegistered(oldRecord, nullptr)) << "stopped: nothing draws for it";

    // The window starts its next play before it reads the queue.
    void* current = devBase::startLocalPlay(VENDOR_VN, VNEvent::LocalPlay, params);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, old) << "a play handle is never given twice";
    ASSERT_TRUE(Pump([&] {
        for (const auto& s : OfSession(window, current)) {
            if (s.status() == "file play end") return true;
        }
        return false;
    }, 15000));
    const auto late = OfSession(window, old);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.back().status(), "file play end") << "the late status names the stopped play";
    for (const auto& s : window.ofType(VNEvent::LocalPlay)) {
        EXPECT_TRUE(s.session == old || s.session == current);
        EXPECT_EQ(s.user, &marker);
    }
    {
        std::lock_guard<std::mutex> lock(WindowCallbacks::m);
        EXPECT_NE(std::find(WindowCallbacks::drawnFor.begin(), WindowCallbacks::drawnFor.end(), current),
                  WindowCallbacks::drawnFor.end())
            << "the draw callback ran for the registered play";
    }
    const std::size_t oldCount = late.size();
    EXPECT_EQ(devBase::stopLocalPlay(VENDOR_VN, current), -1);
    facadetest::Drain();
    EXPECT_EQ(OfSession(window, old).size(), oldCount);
    QMutexLocker lock(&devLocalPlay::s_mutex);
    EXPECT_TRUE(devLocalPlay::s_plays.isEmpty());
}

}  // namespace
