// The fisheye view on the play road: it takes over a playing grid window's channel and day
// files and plays them in its own window and timeline row; the display combination the
// operator picks is applied again at the first fisheye frame after normal frames, once, while
// nothing is applied before a pick and combinations the library does not know are dropped;
// its fisheye button hands back, and the grid window resumes at the time it showed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "FishModeRecorder.h"
#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "QDevDataEvent.h"
#include "SSToolButton.h"
#include "TestParts.h"
#include "VNFisheyeModeWidget.h"
#include "Widget_LocalPlayback_Fisheye.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"

using namespace lpvtest;

namespace {

constexpr int kTextPause = 178;
constexpr int kResumeWaitMs = 10000;
constexpr qint64 kResumeToleranceSecs = 2;
constexpr int kFourPtzButton = 4;

// Posts a status as the session's callback does, naming the session, and delivers it.
void Report(Widget_LocalPlayback_Video* window, const char* status)
{
    const QByteArray text = QByteArray(R"({"status": ")") + status + "\"}";
    auto* event = new QDevDataEvent(QEvent::Type(Widget_LocalPlayback_Video::kPlayStatusEvent), text.constData(), window);
    event->setSession(window->session());
    QCoreApplication::postEvent(window, event);
    Drain();
}

qint64 SecondsApart(const QString& a, const QString& b)
{
    const QDateTime x = Widget_LocalPlayback_Video::playTimeOf(a);
    const QDateTime y = Widget_LocalPlayback_Video::playTimeOf(b);
    return x.isValid() && y.isValid() ? qAbs(x.secsTo(y)) : -1;
}

TEST(LocalFisheyeView, PlaysTheGridWindowsDayAppliesThePickedModeOnceAndHandsTheTimeBack)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
    World w;
    Widget_LocalPlayback_Video* source = w.window.get();
    // Channel 1's file has a key frame every other second: a seek lands within a second.
    ASSERT_TRUE(w.play(source, 1));
    // Inside the day, so that a restart from the first file is told from a resume.
    source->changeVideoPlayTime(QTime(8, 5, 0));
    ASSERT_TRUE(Pump([&] {
        const qint64 apart = SecondsApart(TitleTime(source), At(8, 5, 0));
        return apart >= 0 && apart <= kResumeToleranceSecs;
    }));

    Widget_LocalPlayback_Fisheye view;
    view.show();
    QSignalSpy restores(&view, &Widget_LocalPlayback_Fisheye::restoreRequest);
    const QString kept = TitleTime(source);
    view.SetCurPlayVideoInfo(source);
    EXPECT_FALSE(source->m_bPlaying);
    Widget_LocalPlayback_Video* v = view.video();
    ASSERT_TRUE(v->m_bPlaying);
    EXPECT_EQ(v->getChannel(), w.channels[1].get());
    EXPECT_EQ(v->recordFiles(), source->recordFiles());
    EXPECT_EQ(view.timeline()->GetWndRecFileNum(source->getWndIndex()), source->getRecFileCount());
    EXPECT_EQ(view.button("playBtn")->toolTip(), Text(kTextPause));
    ASSERT_TRUE(Pump([&] { return SecondsApart(TitleTime(v), At(8, 0, 0)) >= 0; })) << "the view shows the day's frames";

    lpgtest::ClearFishModes();
    Report(v, "fisheye frame");
    EXPECT_TRUE(lpgtest::FishModes().empty()) << "nothing picked yet";
    Report(v, "normal frame");
    view.modePanel()->m_listCeilBtn.at(kFourPtzButton)->click();
    ASSERT_EQ(lpgtest::FishModes().size(), 1u);
    const int picked = lpgtest::FishModes().front();
    ASSERT_NE(picked, 0);
    for (int unknown : {-1, Widget_LocalPlayback_Fisheye::kLastCombination + 1}) {
        emit view.modePanel()->setFisheyeModeReq(unknown);
    }
    EXPECT_EQ(lpgtest::FishModes().size(), 1u) << "the library is never asked for a combination it does not know";
    Report(v, "fisheye frame");
    Report(v, "fisheye frame");
    EXPECT_EQ(lpgtest::FishModes(), (std::vector<int>{picked, picked}));

    view.button("fisheyeBtn")->click();
    EXPECT_FALSE(v->m_bPlaying);
    EXPECT_EQ(restores.count(), 1);
    EXPECT_EQ(view.timeline()->GetWndRecFileNum(source->getWndIndex()), 0);
    // The page resumes the grid window on the view's request.
    source->restorePlay();
    ASSERT_TRUE(source->m_bPlaying);
    EXPECT_TRUE(Pump(
        [&] {
            const qint64 apart = SecondsApart(TitleTime(source), kept);
            return apart >= 0 && apart <= kResumeToleranceSecs;
        },
        kResumeWaitMs))
        << TitleTime(source).toStdString() << " after " << kept.toStdString();
}

}  // namespace
