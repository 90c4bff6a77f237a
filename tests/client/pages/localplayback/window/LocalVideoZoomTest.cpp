// Zoom mode of a local play window: a rubber band over the picture shows that part enlarged
// (the session took the zoom rectangle), a right click without a drag shows the whole picture
// again. The colour bars of the test pattern stand still from picture to picture, so the
// pictures compare by their bars.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTest>

#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "VideoViewProbe.h"
#include "Widget_LocalPlayback_Video.h"
#include "TestParts.h"

using namespace lpvtest;

namespace {

QImage Shown(Widget_LocalPlayback_Video* window)
{
    auto* gl = VideoArea(window)->findChild<QOpenGLWidget*>();
    return gl == nullptr ? QImage() : gl->grabFramebuffer();
}

// The share of ten sample columns whose colour bar differs between two pictures, the second
// scaled to the first's size (the hover bar may have resized the video area in between). A
// column keeps its bar when six of its ten sample points keep their colour (within 60 in each
// component): the bars stand still, while the pattern's band and block move from picture to
// picture across a few points of each column.
double Changed(const QImage& a, const QImage& shown)
{
    if (a.isNull() || shown.isNull()) return 1.0;
    const QImage b = shown.scaled(a.size());
    int changed = 0;
    for (int i = 1; i <= 10; ++i) {
        int kept = 0;
        for (int j = 1; j <= 10; ++j) {
            const QPoint p(a.width() * i / 11, a.height() * j / 11);
            const QColor x = a.pixelColor(p), y = b.pixelColor(p);
            kept += (qAbs(x.red() - y.red()) <= 60 && qAbs(x.green() - y.green()) <= 60 && qAbs(x.blue() - y.blue()) <= 60);
        }
        changed += kept < 6;
    }
    return changed / 10.0;
}

TEST(LocalVideoZoom, ARubberBandEnlargesThatPartAndARightClickShowsTheWholePicture)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    ASSERT_TRUE(w.play(window, 0));
    ASSERT_TRUE(Pump([&] { return vntest::ShowsThePattern(VideoArea(window)); }));
    const QImage whole = Shown(window);

    window->zoom();
    ASSERT_TRUE(window->isZoomMode());
    QWidget* area = VideoArea(window);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    for (const QPoint& at : {QPoint(50, 40), QPoint(90, 70)}) {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    }
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(90, 70));
    EXPECT_TRUE(Pump([&] { return Changed(whole, Shown(window)) > 0.5; })) << "the part is shown enlarged";

    QTest::mousePress(area, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_TRUE(Pump([&] { return Changed(whole, Shown(window)) < 0.1; })) << "the whole picture again";
}

}  // namespace
