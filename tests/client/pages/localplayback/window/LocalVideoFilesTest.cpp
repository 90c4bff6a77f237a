// Clips and captures of a local play window are named after the play time shown, under the
// record and capture folders, and announced in the shared popup; the clip is a file that
// ffprobe reads.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

#include "FileSearch.h"
#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "MediaTools.h"
#include "XmlLanguage.h"
#include "Widget_LocalPlayback_Video.h"
#include "vnChannelData.h"
#include "TestParts.h"

using namespace lpvtest;

namespace {

constexpr int kPopupCapture = 1;
constexpr int kPopupRecord = 2;

// root/kind folder/day/<channel id>_<kind index>_<channel name>_<stamp><suffix> of a title time.
QString Expected(const QString& root, const char* kind, int index, vnChannelData* channel, const QString& title,
                 const char* suffix)
{
    const QDateTime t = QDateTime::fromString(title, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QStringLiteral("%1/%2/%3/%4_%5_%6_%7%8")
        .arg(root, QLatin1String(kind), t.toString(QStringLiteral("yyyyMMdd")))
        .arg(channel->m_nID)
        .arg(index)
        .arg(channel->itemName(), t.toString(QStringLiteral("yyyyMMddhhmmss")), QLatin1String(suffix));
}

TEST(LocalVideoFiles, AClipAndACaptureAreNamedAfterThePlayTime)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    ASSERT_TRUE(w.play(window, 0));

    const QString clipTime = TitleTime(window);
    window->record();
    ASSERT_TRUE(window->m_bRecording);
    const QString clip = Expected(w.folder.path() + "/video", "Manual Record", 3, w.channels[0].get(), clipTime, ".mp4");
    EXPECT_EQ(window->m_strRecordPath, clip);
    const QString cover = clip.left(clip.size() - 4) + ".png";
    EXPECT_EQ(window->m_strPicturePath, cover);
    // Some seconds of pictures, then the stop announces the clip.
    ASSERT_TRUE(Pump([&] { return TitleTime(window) >= At(8, 0, 4) && TitleTime(window) > clipTime; }));
    window->record();
    EXPECT_FALSE(window->m_bRecording);
    EXPECT_EQ(LastToast(), clip);
    EXPECT_EQ(LastPopupKind(), kPopupRecord);
    EXPECT_TRUE(QFile::exists(clip)) << clip.toStdString();
    EXPECT_TRUE(QFile::exists(cover)) << cover.toStdString();
    const auto probe = vn::testmedia::ProbeStream(clip.toStdString(), "v:0");
    EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : std::string(), "h264");

    const QString shotTime = TitleTime(window);
    window->capture();
    const QString shot =
        Expected(w.folder.path() + "/picture", "Manual Capture", 11, w.channels[0].get(), shotTime, ".png");
    EXPECT_EQ(LastToast(), shot);
    EXPECT_EQ(LastPopupKind(), kPopupCapture);
    EXPECT_TRUE(Pump([&] { return QFile::exists(shot); }, 5000)) << shot.toStdString();
}

// A plain file where the clip's or the capture's folder goes: each is refused with the folder's
// own refusal, which names the folder and the reason.
TEST(LocalVideoFiles, AClipOrCaptureWhoseFolderCannotBeMadeSaysWhy)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    ASSERT_TRUE(w.play(window, 0));
    ASSERT_TRUE(QDir().mkpath(w.folder.path() + "/picture"));
    for (const char* blocked : {"/video/Manual Record", "/picture/Manual Capture"}) {
        QFile blocker(w.folder.path() + blocked);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << blocked;
    }

    MarkToasts();
    window->record();
    const QString recordRefusal = FileSearch::folderRefusal(FileSearch::PlaybackRecord);
    EXPECT_FALSE(recordRefusal.isEmpty());
    EXPECT_EQ(LastToast(), recordRefusal);
    EXPECT_FALSE(window->m_bRecording);

    MarkToasts();
    window->capture();
    const QString captureRefusal = FileSearch::folderRefusal(FileSearch::LocalCapture);
    EXPECT_FALSE(captureRefusal.isEmpty());
    EXPECT_EQ(LastToast(), captureRefusal);
}

// The player says only that the capture failed: the toast names the cause the file system gives
// for the file's name (here every file is limited to 1000 bytes).
TEST(LocalVideoFiles, ACaptureThatCannotBeWrittenSaysWhy)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    ASSERT_TRUE(w.play(window, 0));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    MarkToasts();
    window->capture();
    const QString toast = LastToast();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(toast, LoadStringFromID(1772).arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
}

}  // namespace
