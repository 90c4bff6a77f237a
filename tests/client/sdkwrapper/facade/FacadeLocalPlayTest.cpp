// The facade's local file play over stand-in back ends: which back end each local-play
// static reaches for each vendor (ONVIF recordings play as the maker's, except fisheye),
// the registration of a play and the status events that name it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DispatchFakes.h"
#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "devBase.h"
#include "devLocalPlay.h"

namespace {

using facadetest::Recorder;

int RegisteredPlays()
{
    QMutexLocker lock(&devLocalPlay::s_mutex);
    return devLocalPlay::s_plays.size();
}

SessionRecord* RecordOf(void* handle)
{
    QMutexLocker lock(&devLocalPlay::s_mutex);
    return devLocalPlay::s_plays.key(handle, nullptr);
}

TEST(FacadeLocalPlay, EachStaticReachesTheMakersBackEndForOnvifRecordings)
{
    int marker = 0;
    void* const h = &marker;
    const vn_rect rect{0, 0, 1, 1};
    const struct {
        const char* name;
        std::function<int(unsigned)> call;
        std::vector<std::string> reached;  // by vendor 0 and 3; the last one's answer is returned
    } cases[] = {
        {"startLocalRecord", [&](unsigned v) { return devBase::startLocalRecord(v, h, "{}"); }, {"vn_start_record"}},
        {"stopLocalRecord", [&](unsigned v) { return devBase::stopLocalRecord(v, h); }, {"vn_stop_record_ex"}},
        {"setLocalVolume", [&](unsigned v) { return devBase::setLocalVolume(v, h, 50); }, {"vn_set_volume"}},
        {"switchLocalPlayTime", [&](unsigned v) { return devBase::switchLocalPlayTime(v, h, "2024-07-15 08:00:00"); },
         {"vn_seek_by_time"}},
        {"setLoaclPlayZoomRect", [&](unsigned v) { return devBase::setLoaclPlayZoomRect(v, h, &rect); },
         {"vn_adjust_render_frame_rect"}},
        {"setLocalPlaySound on", [&](unsigned v) { return devBase::setLocalPlaySound(v, h, true); }, {"vn_open_sound"}},
        {"setLocalPlaySound off", [&](unsigned v) { return devBase::setLocalPlaySound(v, h, false); }, {"vn_close_sound"}},
        {"setLocalPlayMode", [&](unsigned v) { return devBase::setLocalPlayMode(v, h, "{}"); }, {"vn_set_play_mode"}},
        {"getLocalPlayCapture", [&](unsigned v) { return devBase::getLocalPlayCapture(v, h, "{}"); },
         {"vn_capture_picture"}},
        {"drawLoaclPlayZoomRect",
         [&](unsigned v) { return devBase::drawLoaclPlayZoomRect(int(v), h, vn_color{1, 0, 0}, &rect, 1); },
         {"vn_set_color", "vn_draw_rect"}},
    };
    for (const auto& c : cases) {
        for (unsigned vendor : {0u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + " vendor " + std::to_string(vendor));
            DispatchFakes::calls().clear();
            EXPECT_EQ(c.call(vendor), int(DispatchFakes::valueOf(c.reached.back())));
            EXPECT_EQ(DispatchFakes::calls(), c.reached);
        }
    }

    // The fisheye statics pass the vendor on: an ONVIF recording gets no dewarping.
    DispatchFakes::calls().clear();
    EXPECT_EQ(devBase::setLocalFisheyeMode(0, h, 3), int(DispatchFakes::valueOf("vn_set_fishsye_mode")));
    EXPECT_EQ(devBase::setLocalmouseCtrFisheye(0, h, "{}"), int(DispatchFakes::valueOf("vn_fisheye_mouse_control")));
    EXPECT_EQ(devBase::setLocalFisheyeMode(3, h, 3), -1);
    EXPECT_EQ(devBase::setLocalmouseCtrFisheye(3, h, "{}"), -1);
    EXPECT_EQ(DispatchFakes::calls(), (std::vector<std::string>{"vn_set_fishsye_mode", "vn_fisheye_mouse_control"}));

    // Only the other makers' players are told to go to the next file; the answer is always 0.
    DispatchFakes::calls().clear();
    for (unsigned vendor : {0u, 1u, 2u, 3u, 9u}) EXPECT_EQ(devBase::nextLocalFilePlay(vendor, h), 0) << vendor;
    EXPECT_EQ(DispatchFakes::calls(), (std::vector<std::string>{"hik_localplay_nextfile", "dh_localplay_nextfile"}));
}

TEST(FacadeLocalPlay, APlayIsRegisteredFromItsStartToItsStop)
{
    Recorder window;
    int marker = 0;
    _Stream_Params_ params = makeStreamParams(&window, &marker, "{\"file name\": \"a.mp4\"}");
    params.statusCallback = &devBase::localPlayStatus;
    const int before = RegisteredPlays();

    // A status the play reports while it starts reaches the window once the start has
    // returned, naming the play like every later one.
    DispatchFakes::startStatus() = "file play end";
    DispatchFakes::calls().clear();
    void* handle = devBase::startLocalPlay(VENDOR_ONVIF, VNEvent::LocalPlay, params);
    DispatchFakes::startStatus() = nullptr;
    ASSERT_EQ(handle, reinterpret_cast<void*>(intptr_t(DispatchFakes::valueOf("vn_start_local_playback"))));
    EXPECT_EQ(DispatchFakes::calls(), std::vector<std::string>{"vn_start_local_playback"});
    facadetest::Drain();
    ASSERT_EQ(window.ofType(VNEvent::LocalPlay).size(), 1u);
    EXPECT_EQ(window.ofType(VNEvent::LocalPlay).front().status(), "file play end");
    EXPECT_EQ(window.ofType(VNEvent::LocalPlay).front().session, handle);
    window.seen.clear();
    ASSERT_EQ(RegisteredPlays(), before + 1);
    SessionRecord* record = RecordOf(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->receiver, &window);
    EXPECT_EQ(record->user, &marker);
    EXPECT_EQ(record->owner, nullptr);
    EXPECT_EQ(record->kind, int(VNEvent::LocalPlay));
    EXPECT_EQ(record->device, nullptr);

    // While registered, each status reaches the window as an event that names the play.
    devBase::localPlayStatus("{\"status\": \"file play end\"}", record);
    devBase::localPlayStatus("{\"status\": \"lost\"}", nullptr);
    facadetest::Drain();
    ASSERT_EQ(window.ofType(VNEvent::LocalPlay).size(), 1u);
    const facadetest::Seen seen = window.ofType(VNEvent::LocalPlay).front();
    EXPECT_EQ(seen.status(), "file play end");
    EXPECT_EQ(seen.user, &marker);
    EXPECT_EQ(seen.session, handle);
    EXPECT_TRUE(devBase::whileLocalPlayRegistered(record, [&](const SessionRecord& r, void* h) {
        EXPECT_EQ(&r, record);
        EXPECT_EQ(h, handle);
    }));

    DispatchFakes::calls().clear();
    EXPECT_EQ(devBase::stopLocalPlay(VENDOR_ONVIF, handle), -1);
    EXPECT_EQ(DispatchFakes::calls(), std::vector<std::string>{"vn_stop_playback"});
    EXPECT_EQ(RegisteredPlays(), before);

    // A handle that is not registered is still stopped; the answer is -1 all the same.
    DispatchFakes::calls().clear();
    EXPECT_EQ(devBase::stopLocalPlay(VENDOR_VN, handle), -1);
    EXPECT_EQ(DispatchFakes::calls(), std::vector<std::string>{"vn_stop_playback"});
}

TEST(FacadeLocalPlay, AStartThatFailsLeavesNoRecordAndPostsNothing)
{
    Recorder window;
    const int before = RegisteredPlays();
    // Vendor 4 has no back end: its start answers null.
    EXPECT_EQ(devBase::startLocalPlay(4, VNEvent::LocalPlay, makeStreamParams(&window, nullptr, "{}")), nullptr);
    EXPECT_EQ(RegisteredPlays(), before);

    // A player that reports a status and then refuses the start: the kept status goes with
    // its record.
    _Stream_Params_ params = makeStreamParams(&window, nullptr, "{\"file name\": \"a.mp4\"}");
    params.statusCallback = &devBase::localPlayStatus;
    DispatchFakes::startStatus() = "open file failed";
    DispatchFakes::refuseLocalStart() = true;
    EXPECT_EQ(devBase::startLocalPlay(VENDOR_VN, VNEvent::LocalPlay, params), nullptr);
    DispatchFakes::startStatus() = nullptr;
    DispatchFakes::refuseLocalStart() = false;
    facadetest::Drain();
    EXPECT_TRUE(window.seen.empty());
    EXPECT_EQ(RegisteredPlays(), before);
}

}  // namespace
