// The fisheye live window in the whole client: a channel of the simulated device that streams
// the fisheye test disc opens the window from its cell; the window's own preview shows the
// disc dewarped by the chosen mounting, PTZ and mouse gestures turn the view, and closing the
// window stops its preview and gives the cell its preview back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "Dialog_Base.h"
#include "FishPicture.h"
#include "FisheyeWidget.h"
#include "LiveClientSupport.h"
#include "PTZControlWidget.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "SSToolButton.h"
#include "ScratchDir.h"
#include "TestMedia.h"
#include "VNFisheyeModeWidget.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VideoViewProbe.h"

namespace {

using namespace liveview_client;
using fishtest::Tint;

constexpr uint32_t kFisheyeAbility = 1u << 19;
constexpr int kPtzLeft = 8; // the PTZ panel's "left"
constexpr int kPtzSpeed = 50;

// The window's picture as the player's view over its video area shows it.
fishtest::Frame Shown(QWidget* video)
{
    auto* view = video->findChild<QOpenGLWidget*>();
    return view != nullptr ? fishtest::Frame::Of(view->grabFramebuffer()) : fishtest::Frame();
}

// The row looked at: between the middle and the bottom, off the flat disc's horizontal spokes.
int LookedAtRow(const fishtest::Frame& f)
{
    return 5 * f.height / 8;
}

// The column of a spoke in that row, looked for in the middle half; -1 when it is not there.
float SpokeColumn(const fishtest::Frame& f, Tint spoke)
{
    return f.width == 0 ? -1.0f : f.MeanColumn(spoke, LookedAtRow(f), f.width / 4, 3 * f.width / 4);
}

// A panorama unrolls the disc: each of its rows crosses three spokes at least, where that row
// of the flat disc crosses one. The window's shape sets the panorama's curvature, so only
// this is looked at.
bool ShowsAPanorama(const fishtest::Frame& f)
{
    if (f.width == 0) return false;
    int crossed = 0;
    for (const Tint spoke : fishtest::kSpokes) {
        crossed += f.MeanColumn(spoke, LookedAtRow(f), 0, f.width) >= 0.0f ? 1 : 0;
    }
    return crossed >= 3;
}

// The spoke nearest the middle of the panorama.
Tint MiddleSpoke(const fishtest::Frame& f)
{
    Tint best = Tint::Red;
    float distance = 1e9f;
    for (const Tint spoke : fishtest::kSpokes) {
        const float column = SpokeColumn(f, spoke);
        if (column >= 0.0f && std::fabs(column - f.width / 2.0f) < distance) {
            distance = std::fabs(column - f.width / 2.0f);
            best = spoke;
        }
    }
    return best;
}

// Drags with the real pointer of the X server across the middle of `video`.
bool Drag(QWidget* video, int dx)
{
    const QPoint from = video->mapToGlobal(QPoint(video->width() / 2, video->height() / 2));
    QStringList args = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int step = 1; step <= 10; ++step) {
        args << "mousemove" << QString::number(from.x() + dx * step / 10) << QString::number(from.y());
        args << "sleep" << "0.03";
    }
    args << "mouseup" << "1";
    return QProcess::execute("xdotool", args) == 0;
}

// Runs `body` once the window's modal dialog runs.
void InsideTheWindow(const std::function<void(FisheyeWidget*)>& body)
{
    QTimer::singleShot(0, [body] {
        FisheyeWidget* window = nullptr;
        liveclient::WaitUntil(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* found = top->findChild<FisheyeWidget*>()) window = found;
                }
                return window != nullptr;
            },
            kPictureWaitMs);
        if (window == nullptr) {
            ADD_FAILURE() << "no fisheye window opened";
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<Dialog_Base*>(top)) dialog->reject();
            }
            return;
        }
        body(window);
        window->window()->close();
    });
}

TEST(LiveClientFisheye, TheWindowDewarpsItsOwnPreviewTurnsWithGesturesAndGivesTheCellItsPreviewBack)
{
    liveclient::Options options;
    options.abilities = {{0, kFisheyeAbility}};
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    // Channel 0 streams the test disc as a fisheye camera does: frames marked fisheye.
    vntest::ScratchDir dir("vn-live-fisheye");
    const std::string picture = dir.file("disc.png");
    ASSERT_TRUE(fishtest::MakeImage().save(QString::fromStdString(picture)));
    vn::testmedia::StreamSpec spec;
    spec.width = spec.height = fishtest::kPictureSide;
    spec.frames = 25;
    spec.picture = picture;
    devsim::SimStreamSource source;
    for (auto& f : vn::testmedia::VideoFrames(spec)) {
        f.head()->VideoHead.Fisheye = 1;
        source.frames.push_back(f.bytes());
    }
    run.sim().SetChannelSource(0, std::move(source));

    runClient(run, [](Live& live) {
        doubleClick(live.tree, live.channels.at(0));
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                return live.grid->m_pCurVideo != nullptr
                       && vntest::ShowsAPicture(live.grid->m_pCurVideo->m_pVideo->m_pVideoWidget);
            },
            kPictureWaitMs));
        const std::size_t openedBefore = openings(live.run.sim()).size();
        bool ran = false;
        InsideTheWindow([&](FisheyeWidget* window) {
            ran = true;
            auto* video = window->findChild<QWidget*>(QStringLiteral("m_pVideoWidget"));
            auto* panel = window->findChild<VNFisheyeModeWidget*>(QStringLiteral("m_pFisheyeWidget"));
            auto* ptz = window->findChild<PTZControlWidget*>(QStringLiteral("m_pPtzWidget"));
            ASSERT_TRUE(video != nullptr && panel != nullptr && ptz != nullptr);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return vntest::ShowsAPicture(video); }, kPictureWaitMs));
            const std::vector<std::string> opened = openings(live.run.sim());
            EXPECT_EQ(std::vector<std::string>(opened.begin() + long(openedBefore), opened.end()),
                      std::vector<std::string>{"opening: channel 0 main stream over tcp"});

            // The ceiling's 360 panorama, once the change of model has run its course.
            // It has run its course when a panorama is still shown a second after one was.
            panel->findChild<SSToolButton*>(QStringLiteral("m_pBtnCeil7"))->click();
            fishtest::Frame panorama;
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] {
                    if (!ShowsAPanorama(Shown(video))) return false;
                    liveclient::Spin(1000);
                    panorama = Shown(video);
                    return ShowsAPanorama(panorama);
                },
                kPictureWaitMs));
            if (::testing::Test::HasFailure()) panorama.Save("client-panorama360");

            // PTZ "left" turns the panorama until it stops.
            const Tint spoke = MiddleSpoke(panorama);
            const float start = SpokeColumn(panorama, spoke);
            ASSERT_GE(start, 0.0f);
            emit ptz->ptzNormalCtrl(kPtzLeft, true, kPtzSpeed);
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return std::fabs(SpokeColumn(Shown(video), spoke) - start) > 5.0f; }, kPictureWaitMs))
                << "PTZ left turns the view";
            emit ptz->ptzNormalCtrl(kPtzLeft, false, kPtzSpeed);
            // The view comes to stand: a loaded machine may show a few more turned pictures
            // first, so the stop is looked for over a second at a time.
            Tint after = spoke;
            float stopped = -1.0f;
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] {
                    const fishtest::Frame halted = Shown(video);
                    after = MiddleSpoke(halted);
                    stopped = SpokeColumn(halted, after);
                    liveclient::Spin(1000);
                    return stopped >= 0.0f && std::fabs(SpokeColumn(Shown(video), after) - stopped) <= 1.5f;
                },
                kPictureWaitMs))
                << "the view stands after the stop";

            // A drag with the real pointer pans it.
            window->window()->raise();
            window->window()->activateWindow();
            ASSERT_TRUE(Drag(video, video->width() / 4));
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return std::fabs(SpokeColumn(Shown(video), after) - stopped) > 5.0f; }, kPictureWaitMs))
                << "the drag pans the view";
        });
        live.grid->OpenFisheyeMode();
        EXPECT_TRUE(ran);

        // The window's preview has ended; the cell previews again.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return live.run.sim().ActiveStreamCount() == 1; }, kPictureWaitMs))
            << live.run.sim().ActiveStreamCount() << " streams";
        EXPECT_TRUE(liveclient::WaitUntil(
            [&] { return vntest::ShowsAPicture(live.grid->m_pCurVideo->m_pVideo->m_pVideoWidget); }, kPictureWaitMs));

        // The window opens again with the mounting it was closed with.
        bool again = false;
        InsideTheWindow([&](FisheyeWidget* window) {
            again = true;
            auto* panel = window->findChild<VNFisheyeModeWidget*>(QStringLiteral("m_pFisheyeWidget"));
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->findChild<SSToolButton*>(QStringLiteral("m_pBtnCeil7"))->isChecked());
            auto* video = window->findChild<QWidget*>(QStringLiteral("m_pVideoWidget"));
            EXPECT_TRUE(liveclient::WaitUntil([&] { return ShowsAPanorama(Shown(video)); }, kPictureWaitMs));
        });
        live.grid->OpenFisheyeMode();
        EXPECT_TRUE(again);
    });
}

}  // namespace
