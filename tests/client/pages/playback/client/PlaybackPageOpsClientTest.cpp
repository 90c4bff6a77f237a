// The remote playback page's clips, drags and zoom in the whole client against the device
// simulator: a time slice of two windows downloads into two files that ffprobe reads, and a
// dialog closed early leaves only partial files; windows swap and take dropped channels; a
// zoom drag shows the dragged part of the picture; a channel of an ONVIF camera is refused
// the clip and the fisheye window without the camera hearing of it. Each test starts its own
// client, so each runs in a process of its own. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "ClipRangeTyping.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "MediaTools.h"
#include "Model_ServiceLocator.h"
#include "PlaybackClientPage.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VnTreeView.h"
#include "Widget_Playback.h"
#include "Widget_Playback_DownloadRecord_Cut.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;
using playback_client::RecordedRun;

constexpr int kWaitMs = 20000;

SSToolButton* clipButton(Widget_Playback* page)
{
    return page->findChild<SSToolButton*>(QStringLiteral("m_pBtnClipVideo"));
}

// Runs f on the time-slice download dialog the next modal frame shows, then closes the frame.
void onDownloadDialog(const std::function<void(Widget_Playback_DownloadRecord_Cut*)>& f)
{
    QTimer::singleShot(0, [f] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        ASSERT_NE(frame, nullptr);
        auto* dialog = frame->findChild<Widget_Playback_DownloadRecord_Cut*>();
        if (dialog != nullptr) f(dialog);
        else ADD_FAILURE() << "the modal frame holds no time-slice download dialog";
        frame->closeDialog();
    });
}

// A clip selection of 08:02:00-08:07:00 over every row, then the second click that opens
// the download dialog, where f runs.
void clipAndDownload(Widget_Playback* page, const std::function<void(Widget_Playback_DownloadRecord_Cut*)>& f)
{
    clipButton(page)->click();
    ASSERT_TRUE(page->isClipSelecting());
    page->timeline()->getVideoClipFillRectCount(125);
    pbclip::typeClipRange(page->timeline(), QTime(8, 2, 0), QTime(8, 7, 0));
    onDownloadDialog(f);
    clipButton(page)->click();
}

// Every file under folder, its subfolders included.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

TEST(PlaybackPageOpsClient, ATimeSliceOfTwoWindowsDownloadsTwoFilesOfItsLength)
{
    // Channels 0 and 2 recorded 08:00-08:10; the search puts them in windows 0 and 2 and
    // leaves rows 1 and 3 without records.
    RecordedRun recorded({0, 2}, 600);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = recorded.searchToday(live, 4);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(page->timeline()->getAllRecFilesCount(i) > 0, i % 2 == 0) << i;
        }
        QTemporaryDir whole;
        QTemporaryDir early;
        ASSERT_TRUE(whole.isValid() && early.isValid());
        VNAppSettings* settings = Model_ServiceLocator::getSettings();

        settings->fileVideo.setValue(whole.path());
        QStringList names;
        bool finished = false;
        int sessions = 0;
        clipAndDownload(page, [&](Widget_Playback_DownloadRecord_Cut* dialog) {
            EXPECT_FALSE(dialog->groupBox(0)->isHidden());
            EXPECT_FALSE(dialog->groupBox(2)->isHidden());
            dialog->downloadButton()->click();
            names = dialog->fileNames();
            sessions = dialog->runningSessions();
            // Finished: every started session reported its close.
            finished = liveclient::WaitUntil([dialog] { return dialog->runningSessions() == 0; }, 60000);
            EXPECT_FALSE(dialog->stopButton()->isEnabled());
            EXPECT_TRUE(dialog->downloadButton()->isEnabled());
            for (int i : {0, 2}) {
                EXPECT_EQ(dialog->progressBar(i)->value(), 100) << i;
                EXPECT_TRUE(dialog->pathButton(i)->isEnabled()) << i;
            }
        });
        EXPECT_FALSE(page->isClipSelecting());
        ASSERT_EQ(sessions, 2);
        ASSERT_TRUE(finished);
        EXPECT_EQ(recorded.run.sim().Downloads().SessionCount(), 2);
        ASSERT_EQ(names.size(), 2);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(QFile::exists(name));
            EXPECT_FALSE(QFile::exists(name + ".part"));
            const auto video = vn::testmedia::ProbeStream(name.toStdString(), "v");
            const double seconds = std::atof(video.count("duration") != 0 ? video.at("duration").c_str() : "0");
            EXPECT_GE(seconds, 300.0);
            EXPECT_LE(seconds, 301.0);
        }
        EXPECT_NE(names[0], names[1]);

        // Closed while both sessions wait in the middle of their files.
        settings->fileVideo.setValue(early.path());
        recorded.run.sim().Downloads().StallEachAfterFrames(200);
        QStringList started;
        bool writing = false;
        clipAndDownload(page, [&](Widget_Playback_DownloadRecord_Cut* dialog) {
            dialog->downloadButton()->click();
            started = dialog->fileNames();
            writing = liveclient::WaitUntil([&] {
                return started.size() == 2 && QFile::exists(started[0] + ".part") && QFile::exists(started[1] + ".part");
            }, kWaitMs);
            liveclient::Spin(300);
            EXPECT_EQ(dialog->runningSessions(), 2);
        });
        ASSERT_TRUE(writing) << filesUnder(early.path()).join(' ').toStdString();
        for (const QString& name : started) {
            EXPECT_FALSE(QFile::exists(name)) << name.toStdString();
        }
        const QStringList left = filesUnder(early.path());
        EXPECT_EQ(left.size(), 2) << left.join(' ').toStdString();
        for (const QString& file : left) {
            EXPECT_TRUE(file.endsWith(QLatin1String(".part"))) << file.toStdString();
        }
    });
}

// ---- Drags between windows and from the tree ----

quint64 addressOf(const void* object)
{
    return quint64(reinterpret_cast<quintptr>(object));
}

VnTreeView* g_pageTree = nullptr;

QObject* pageTree(const QDropEvent*)
{
    return g_pageTree;
}

// Drops data of one format on a window, as another window or the page's tree would.
void dropOn(Widget_Playback_Video* target, const char* format, const QByteArray& bytes)
{
    QMimeData data;
    data.setData(QLatin1String(format), bytes);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void dropWindow(Widget_Playback_Video* moved, Widget_Playback_Video* target)
{
    const quint64 address = addressOf(moved);
    QByteArray bytes(int(sizeof address), '\0');
    std::memcpy(bytes.data(), &address, sizeof address);
    dropOn(target, Widget_Playback_Video::kWindowDragMimeType, bytes);
}

void dropChannel(vnChannelData* channel, Widget_Playback_Video* target)
{
    dropOn(target, VnTreeView::kDragMimeType, VnTreeView::dragPayload(VnTreeView::kDragKindChannel, addressOf(channel)));
}

// The channel's tick in the page's tree, which a window's tick sets too.
int tick(vnChannelData* channel)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    return tree->data(tree->getModelIndex(channel), vnItemData::kRoleRemotePbCheck).toInt();
}

bool playsChannel(devsim::CDevSim& sim, Widget_Playback_Video* window, vnChannelData* channel, int running)
{
    return liveclient::WaitUntil([&] {
        return window->m_bPlaying && window->getChannel() == channel && sim.Playback().RunningCount() == running;
    }, kWaitMs);
}

TEST(PlaybackPageOpsClient, WindowsSwapByDragAndADroppedChannelReplacesTheOneShown)
{
    RecordedRun recorded({0, 1, 2, 3}, 60);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = playback_client::openPlayback(live);
        ASSERT_NE(page, nullptr);
        g_pageTree = page->findChild<VnTreeView*>();
        ASSERT_NE(g_pageTree, nullptr);
        Widget_Playback_Video::setDropSourceFn(&pageTree);
        devsim::CDevSim& sim = recorded.run.sim();
        Widget_Playback_Video* first = page->windows().at(0);
        Widget_Playback_Video* third = page->windows().at(2);
        dropChannel(live.channels.at(0), first);
        ASSERT_TRUE(playsChannel(sim, first, live.channels.at(0), 1));
        dropChannel(live.channels.at(1), third);
        ASSERT_TRUE(playsChannel(sim, third, live.channels.at(1), 2));
        const QRect topLeft = first->geometry();
        const QRect thirdPlace = third->geometry();
        const size_t openings = sim.Playback().Openings().size();

        dropWindow(third, first);
        EXPECT_EQ(page->windows().at(0), third);
        EXPECT_EQ(page->windows().at(2), first);
        liveclient::Spin(200);
        EXPECT_EQ(third->geometry(), topLeft);
        EXPECT_EQ(first->geometry(), thirdPlace);
        // Both go on playing their sessions.
        EXPECT_TRUE(first->m_bPlaying && third->m_bPlaying);
        EXPECT_EQ(sim.Playback().Openings().size(), openings);
        EXPECT_EQ(sim.Playback().RunningCount(), 2);

        // Channel 3 onto the window that shows channel 1.
        EXPECT_EQ(tick(live.channels.at(1)), Qt::Checked);
        dropChannel(live.channels.at(3), third);
        EXPECT_EQ(tick(live.channels.at(1)), Qt::Unchecked);
        EXPECT_EQ(tick(live.channels.at(3)), Qt::Checked);
        EXPECT_TRUE(playsChannel(sim, third, live.channels.at(3), 2));
        ASSERT_GT(sim.Playback().Openings().size(), openings);
        EXPECT_EQ(sim.Playback().Openings().back().channel, 3u);
        Widget_Playback_Video::setDropSourceFn(nullptr);
    });
}

// ---- Zoom ----

// The picture the player's view over the window's video area shows.
QImage shown(Widget_Playback_Video* window)
{
    auto* gl = window->findChild<QWidget*>(QStringLiteral("video"))->findChild<QOpenGLWidget*>();
    return gl != nullptr ? gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 20;
}

// Whether `image` shows the part {x, y, w, h} of `whole` (both of the view's size), by 25
// samples away from the edges, once the player has drawn it.
bool showsPart(Widget_Playback_Video* window, const QImage& whole, QRectF part)
{
    QImage image;
    QString mismatch;
    const bool same = liveclient::WaitUntil([&] {
        image = shown(window);
        if (image.size() != whole.size()) return false;
        for (int i = 1; i <= 5; ++i) {
            for (int j = 1; j <= 5; ++j) {
                const QPoint at(image.width() * i / 6, image.height() * j / 6);
                const QPoint from(int(part.x() + part.width() * i / 6), int(part.y() + part.height() * j / 6));
                if (!near(image.pixelColor(at), whole.pixelColor(from))) {
                    mismatch = QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
                    return false;
                }
            }
        }
        return true;
    }, 5000);
    if (!same) ADD_FAILURE() << "differs at " << mismatch.toStdString();
    return same;
}

void mouseOn(QWidget* area, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), area->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &event);
}

// A still picture whose colours change smoothly over it: red grows to the right, green
// downwards. Written once into the media cache, where the encoded recording made from it is
// kept too (the cache tells pictures apart by path, size and time of change).
QString gradientPicture()
{
    const QString path = QStringLiteral(VN_TEST_MEDIA_CACHE "/gradient-320x240.png");
    if (QFile::exists(path)) return path;
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 239, 96));
    }
    QDir().mkpath(QStringLiteral(VN_TEST_MEDIA_CACHE));
    // Made under a name of this process's own, then moved in place: a run beside it may be
    // making the same picture.
    const QString part = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    const bool made = image.save(part, "PNG") && QFile::rename(part, path);
    QFile::remove(part);
    return made || QFile::exists(path) ? path : QString();
}

TEST(PlaybackPageOpsClient, AZoomDragShowsThatPartAndAClickShowsAll)
{
    const QString picture = gradientPicture();
    ASSERT_FALSE(picture.isEmpty());
    RecordedRun recorded({0}, 60, picture.toStdString());
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = recorded.searchToday(live, 1);
        ASSERT_NE(page, nullptr);
        Widget_Playback_Video* window = page->windows().at(0);
        page->playOrPause();
        ASSERT_TRUE(window->m_bPlaying);
        QImage whole;
        ASSERT_TRUE(liveclient::WaitUntil([&] {
            whole = shown(window);
            return !whole.isNull() && whole.pixelColor(whole.width() * 5 / 6, whole.height() / 2).red() > 150;
        }, kWaitMs));
        // The picture fills the view, so that the view's pixels stand for the picture's.
        auto* area = window->findChild<QWidget*>(QStringLiteral("video"));
        ASSERT_EQ(whole.size(), area->size() * area->devicePixelRatioF());
        ASSERT_GE(area->width(), 220);
        ASSERT_GE(area->height(), 170);

        window->videoZoom();
        ASSERT_TRUE(window->m_bZoom);
        const QPoint from((area->width() - 200) / 2, (area->height() - 150) / 2);
        mouseOn(area, QEvent::MouseButtonPress, from);
        mouseOn(area, QEvent::MouseMove, from + QPoint(200, 150));
        mouseOn(area, QEvent::MouseButtonRelease, from + QPoint(200, 150));
        EXPECT_TRUE(showsPart(window, whole, QRectF(from.x(), from.y(), 200, 150)));

        mouseOn(area, QEvent::MouseButtonPress, {30, 30});
        mouseOn(area, QEvent::MouseButtonRelease, {30, 30});
        EXPECT_TRUE(showsPart(window, whole, QRectF(0, 0, whole.width(), whole.height())));

        // A stopped window refuses the zoom.
        window->videoZoom();
        page->stopVideo();
        ASSERT_FALSE(window->m_bPlaying);
        window->videoZoom();
        EXPECT_FALSE(window->m_bZoom);
        EXPECT_EQ(lastToast(), LoadStringFromID(852));
    });
}

// ---- A channel of another maker's camera ----

TEST(PlaybackPageOpsClient, AnOnvifChannelIsRefusedTheClipAndTheFisheyeWindowUnheardByTheCamera)
{
    liveclient::Options options;
    options.onvifCamera = true;
    options.onvifCameraListed = true;
    RecordedRun recorded({0}, 60, std::string(), options);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = true;
        vnChannelData* camera = onvifCameraChannel();
        ASSERT_NE(camera, nullptr);
        Widget_Playback* page = recorded.searchToday(live, 1);
        ASSERT_NE(page, nullptr);
        Widget_Playback_Video* window = page->windows().at(0);
        page->playOrPause();
        ASSERT_TRUE(window->m_bPlaying);
        // The camera keeps no recordings a search could find, so the window that plays the
        // recorder's channel is given the camera's channel: a playing window with files whose
        // channel belongs to another maker.
        window->setChannel(camera);
        liveclient::Spin(1000);
        onvifsim::OnvifSim& cameraSim = recorded.run.onvif();
        cameraSim.ClearCalls();

        clipButton(page)->click();
        ASSERT_TRUE(page->isClipSelecting());
        page->timeline()->getVideoClipFillRectCount(125);
        pbclip::typeClipRange(page->timeline(), QTime(8, 0, 10), QTime(8, 0, 40));
        int dialogs = 0;
        QTimer::singleShot(0, [&dialogs] {
            if (auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget())) {
                ++dialogs;
                frame->closeDialog();
            }
        });
        clipButton(page)->click();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(lastToast(), LoadStringFromID(1170));
        EXPECT_TRUE(page->isClipSelecting());
        liveclient::Spin(100);  // the guard above runs and finds no dialog

        ASSERT_NE(page->fisheyePanel(), nullptr);
        window->setSelected(true);
        page->onBtnFisheyeClicked();
        EXPECT_EQ(lastToast(), LoadStringFromID(1147));
        EXPECT_TRUE(window->m_bPlaying);
        EXPECT_EQ(recorded.run.sim().Downloads().SessionCount(), 0);

        liveclient::Spin(1000);
        EXPECT_EQ(cameraSim.CallCount(), 0u) << cameraSim.Operations().front();
        window->setChannel(live.channels.at(0));
        page->stopVideo();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
