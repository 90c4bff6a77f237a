// What a playing cell shows over and of its picture in the whole client: a zoom drag on the
// video surface narrows the picture the player shows and a quick second release brings the
// whole picture back; a motion alarm of the simulated device puts the motion mark into the
// cell's top-right corner and its end takes it away, whichever form the device reports it in.
// The player's view is the evidence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTest>

#include <cstddef>
#include <cstdlib>

#include "LiveClientSupport.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"
#include "vnChannelData.h"

namespace {

using namespace liveview_client;

QImage overlayFrame(PreviewVideo* video)
{
    auto* gl = video->m_pVideoWidget->findChild<QOpenGLWidget*>();
    return gl != nullptr ? gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Horizontal colour steps per sampled row: a picture shown twice as large has about half of
// them, whatever the moving parts of the pattern do.
double overlayEdgeDensity(const QImage& image)
{
    if (image.isNull()) return 0;
    long steps = 0, samples = 0;
    for (int y = 0; y < image.height(); y += 4) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 1; x < image.width(); ++x) {
            const int d = std::abs(qRed(row[x]) - qRed(row[x - 1])) + std::abs(qGreen(row[x]) - qGreen(row[x - 1])) +
                          std::abs(qBlue(row[x]) - qBlue(row[x - 1]));
            steps += d > 60 ? 1 : 0;
            ++samples;
        }
    }
    return samples > 0 ? double(steps) / double(samples) : 0;
}

// The mean edge density of a few frames, against the pattern's own motion.
double overlaySettledDensity(PreviewVideo* video)
{
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
        liveclient::Spin(120);
        sum += overlayEdgeDensity(overlayFrame(video));
    }
    return sum / 5;
}

void overlayMouse(QWidget* surface, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), surface->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
}

PreviewVideoFrame* overlayOpenSecondChannel(Live& live)
{
    doubleClick(live.tree, live.channels.at(1));
    if (live.grid->m_videos.isEmpty()) return nullptr;
    PreviewVideoFrame* cell = live.grid->m_videos.at(0);
    return waitPaints(cell) ? cell : nullptr;
}

TEST(LiveClientOverlay, DragZoomsIntoTheSurfaceAndAQuickSecondReleaseShowsTheWholePicture)
{
    runClient([](Live& live) {
        PreviewVideoFrame* cell = overlayOpenSecondChannel(live);
        ASSERT_NE(cell, nullptr);
        PreviewVideo* video = cell->m_pVideo;
        QWidget* surface = video->m_pVideoWidget;
        const int w = surface->width();
        const int h = surface->height();
        const double whole = overlaySettledDensity(video);
        ASSERT_GT(whole, 0.0);

        video->Zoom();
        ASSERT_TRUE(video->m_bZoom);
        // The top-left quarter of the surface.
        overlayMouse(surface, QEvent::MouseButtonPress, {0, 0});
        overlayMouse(surface, QEvent::MouseMove, {w / 2, h / 2});
        overlayMouse(surface, QEvent::MouseButtonRelease, {w / 2, h / 2});
        EXPECT_EQ(video->m_RectLastZoom, QRect(0, 0, w / 2, h / 2));
        const double zoomed = overlaySettledDensity(video);
        EXPECT_LT(zoomed, whole * 0.75) << "whole " << whole << " zoomed " << zoomed;

        // Two releases well within 299 ms: the second is a click that resets.
        overlayMouse(surface, QEvent::MouseButtonPress, {10, 10});
        overlayMouse(surface, QEvent::MouseButtonRelease, {10, 10});
        overlayMouse(surface, QEvent::MouseButtonPress, {10, 10});
        overlayMouse(surface, QEvent::MouseButtonRelease, {10, 10});
        EXPECT_TRUE(video->m_RectLastZoom.isNull());
        const double reset = overlaySettledDensity(video);
        EXPECT_GT(reset, whole * 0.8) << "whole " << whole << " reset " << reset;
    });
}

// Share of the pixels of a small block around `at` that are the marks' orange.
double overlayOrangeShare(const QImage& image, QPoint at)
{
    int orange = 0, all = 0;
    for (int y = at.y() - 3; y <= at.y() + 3; ++y) {
        for (int x = at.x() - 3; x <= at.x() + 3; ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            ++all;
            orange += std::abs(c.red() - 0xFA) + std::abs(c.green() - 0x46) + std::abs(c.blue() - 0x16) < 90 ? 1 : 0;
        }
    }
    return all > 0 ? double(orange) / double(all) : 0;
}

liveclient::Options overlayAlarmOptions()
{
    liveclient::Options options;
    options.alarmChns = true;
    return options;
}

TEST(LiveClientOverlay, MotionAlarmDrawsTheMotionMarkInTheTopRightCornerUntilItEnds)
{
    runClient([](Live& live) {
        PreviewVideoFrame* cell = overlayOpenSecondChannel(live);
        ASSERT_NE(cell, nullptr);
        PreviewVideo* video = cell->m_pVideo;
        const int w = video->width();
        ASSERT_GE(w, 201);
        ASSERT_GE(video->height(), 147);
        // A large cell: 32 x 32 pixels, 5 from the top and the right edge.
        const QRect mark(QPoint(w - 37, 5), QPoint(w - 5, 37));
        const QPoint centre = mark.center();
        EXPECT_LT(overlayOrangeShare(overlayFrame(video), centre), 0.2);

        ASSERT_TRUE(live.run.sim().PushAlarm(191, 1, true));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return overlayOrangeShare(overlayFrame(video), centre) > 0.8; }, 10000))
            << overlayOrangeShare(overlayFrame(video), centre);
        EXPECT_EQ(video->m_picRect, mark);
        // Only the mark: just outside it the picture shows through.
        EXPECT_LT(overlayOrangeShare(overlayFrame(video), QPoint(mark.left() - 8, centre.y())), 0.2);
        EXPECT_EQ(cell->m_pChannel->m_alarmList, QList<int>({191}));

        ASSERT_TRUE(live.run.sim().PushAlarm(191, 1, false));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return overlayOrangeShare(overlayFrame(video), centre) < 0.2; }, 10000));
        EXPECT_FALSE(video->m_bAlarmPic);
        EXPECT_TRUE(cell->m_pChannel->m_alarmList.isEmpty());
    }, overlayAlarmOptions());
}

// Byte of channel c's recording state in the device's all-channel status report (c below 32).
constexpr std::size_t kRecordStateOffset = 300;

// A device that reports each alarm for one channel (the simulator's default form) and records
// channel 1: the recording mark stands in the top-right corner, steps left of the motion mark
// while the motion lasts and takes the corner back when it ends.
TEST(LiveClientOverlay, AOneChannelMotionReportDrawsTheMotionMarkBesideTheRecordingMark)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    run.sim().Channels().SetAllStatusBytes(kRecordStateOffset + 1, {1});
    runClient(run, [](Live& live) {
        PreviewVideoFrame* cell = overlayOpenSecondChannel(live);
        ASSERT_NE(cell, nullptr);
        PreviewVideo* video = cell->m_pVideo;
        const int w = video->width();
        ASSERT_GE(w, 201);
        ASSERT_GE(video->height(), 147);
        const QRect corner(QPoint(w - 37, 5), QPoint(w - 5, 37));
        // 2 pixels left of the motion mark.
        const QRect beside(QPoint(w - 71, 5), QPoint(w - 39, 37));
        const auto marks = [video, corner, beside](bool inCorner, bool besideIt) {
            const QImage frame = overlayFrame(video);
            const double c = overlayOrangeShare(frame, corner.center());
            const double b = overlayOrangeShare(frame, beside.center());
            return (inCorner ? c > 0.8 : c < 0.2) && (besideIt ? b > 0.8 : b < 0.2);
        };
        EXPECT_TRUE(liveclient::WaitUntil([&] { return marks(true, false); }, 10000)) << "no recording mark";
        EXPECT_EQ(cell->m_pChannel->m_nRecordState, 1);

        ASSERT_TRUE(live.run.sim().PushAlarm(191, 1, true));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return marks(true, true); }, 10000)) << "no motion mark";
        EXPECT_EQ(video->m_picRect, corner);
        EXPECT_EQ(cell->m_pChannel->m_alarmList, QList<int>({191}));

        ASSERT_TRUE(live.run.sim().PushAlarm(191, 1, false));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return marks(true, false); }, 10000));
        EXPECT_FALSE(video->m_bAlarmPic);
    });
}

}  // namespace
