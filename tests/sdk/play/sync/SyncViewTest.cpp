// Sixteen local-file members of one group, each bound to a video widget and decoding real
// H.264: every view shows a picture. Needs an X server with OpenGL (runs under Xvfb).
#include "GlAvailable.h"
#include "VideoViewProbe.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "SyncTestSupport.h"
#include "TestParts.h"

namespace media = vn::testmedia;
using synctest::Messages;

namespace {

// Plays sixteen overlapping cuts of one H.264 stream as a synchronised group and checks that each
// cell of one window ends up showing a picture. The members are opened, given a widget and added
// to the group before the group is started. The test then runs the Qt event loop itself until the
// group reports its end.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

TEST(SyncView, SixteenMembersInOneWindowAllShowPictures)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    constexpr int kMembers = 16;
    constexpr std::size_t kPerMember = 25;
    constexpr std::size_t kOffset = 2; // one key frame every two pictures
    media::StreamSpec spec;
    // The last member starts at picture 2 * 15 = 30 and needs 25 pictures, so the stream has 55. A
    // key frame every 2 pictures means that each cut starts on one and can be decoded alone.
    spec.frames = int(kOffset * (kMembers - 1) + kPerMember);
    spec.gop = int(kOffset);
    const auto stream = media::VideoFrames(spec);

    QWidget window;
    const std::vector<QWidget*> cells = vntest::ShowSixteenCells(&window);

    filetest::ScratchDir dir;
    void* group = VNPlayCreatePlayInstance(VNPLAY_KIND_SYNC);
    ASSERT_NE(group, nullptr);
    Messages messages;
    VNPlaySetCallbackMessageEx(group, &Messages::Receive, &messages);
    std::vector<void*> members;
    for (int i = 0; i < kMembers; ++i) {
        const std::string path = dir.file("m" + std::to_string(i) + ".rf");
        filetest::WriteRecordFile(path, synctest::Cut(stream, kOffset * std::size_t(i), kPerMember));
        void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
        ASSERT_NE(play, nullptr);
        ASSERT_EQ(VNPlayOpenPlayFile(play, path.c_str()), 0);
        VNPlaySetPlayWnd(play, cells[std::size_t(i)]);
        ASSERT_EQ(VNPlayAddSyncPlayInstance(group, play), 0);
        members.push_back(play);
    }
    ASSERT_EQ(VNPlayStartPlay(group), 0);

    QElapsedTimer waited;
    waited.start();
    // Events must be processed while waiting, or the widgets could not repaint. The 20 second
    // limit turns a missing end message into a failed check instead of a hang.
    while (messages.Count(VNPLAY_MSG_PLAY_END) == 0 && waited.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(messages.Count(VNPLAY_MSG_PLAY_END), 1);
    QElapsedTimer settle;
    settle.start();
    // Repaints still queued when the end message arrives get 300 ms to run before the cells are
    // examined.
    while (settle.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    for (int i = 0; i < kMembers; ++i) {
        EXPECT_TRUE(vntest::ShowsAPicture(cells[std::size_t(i)])) << "cell " << i;
    }
    EXPECT_EQ(VNPlayStopPlay(group), 0);
    for (void* play : members) {
        EXPECT_EQ(VNPlayDestroyPlayInstance(play), 0);
    }
    EXPECT_EQ(VNPlayDestroyPlayInstance(group), 0);
}

} // namespace
