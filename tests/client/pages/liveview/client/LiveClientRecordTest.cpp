// A live cell's local record, snapshot and talk in the whole client against the simulated
// device: the files the real player writes are read back by ffprobe, the player's own
// record-file reader and Qt's picture reader; the simulator tells which talk it accepted and
// what it heard.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cstring>
#include <map>
#include <string>

#include "LiveClientSupport.h"
#include "PreviewFileSaving.h"
#include "MediaTools.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNPlay.h"
#include "VNVideoScreen.h"
#include "VideoViewProbe.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

namespace {

using namespace liveview_client;

// Drives one live cell through recording, snapshot and talk, and checks the results outside the
// cell: files read back from disk, or requests and sound counted by the simulator. Each test hands
// runClient a lambda that first opens channels.at(1) through the shared helper and goes on only
// once that cell paints. Expected folders and file names are rebuilt here from the settings, the
// date and the channel, then compared with the paths the client reports.
constexpr int kRecordCellWaitMs = 10000;

// The cell that shows the second channel, opened from the tree and painting.
PreviewVideoFrame* openSecondChannelForRecord(Live& live)
{
    doubleClick(live.tree, live.channels.at(1));
    // value(0) gives null for an empty grid, where at(0) would assert. Callers test the result
    // with ASSERT_NE before they use the cell.
    PreviewVideoFrame* cell = live.grid->m_videos.value(0);
    if (cell == nullptr || !waitPaints(cell)) return nullptr;
    return cell;
}

std::string probeValue(const std::map<std::string, std::string>& probe, const char* key)
{
    const auto it = probe.find(key);
    // A missing key reads as an empty string, so a failed probe ends in ordinary mismatches: atof
    // of an empty duration is 0 and fails the "> 0.5" check.
    return it == probe.end() ? std::string() : it->second;
}

// The folder of today's files of one kind, and the name pattern of the channel's files.
QString recordDayFolder(const QString& root, const char* kind)
{
    return QDir(root).filePath(QString::fromLatin1(kind) + QLatin1Char('/') +
                               QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

// The channel's name goes into a file name with the characters a path cannot hold as "_".
QRegularExpression recordNamePattern(vnChannelData* ch, int kindIndex, const char* suffix)
{
    QString name = ch->itemName();
    // Must come before the escape below, whose backslashes would otherwise be turned into
    // underscores too.
    name.replace(QRegularExpression(QStringLiteral("[/:\\\\*<>|\"\n]")), QStringLiteral("_"));
    // ID 7, kind 1, name "Cam:1" and ".avi" give ^7_1_Cam_1_\d{14}\.avi$. The backslash before %4
    // makes the suffix's leading dot literal, so a suffix has to start with one. Name and suffix
    // go in through one two-string arg() call, so a "%4" inside a channel name is not replaced.
    return QRegularExpression(QStringLiteral("^%1_%2_%3_\\d{14}\\%4$")
                                  .arg(ch->m_nID)
                                  .arg(kindIndex)
                                  .arg(QRegularExpression::escape(name), QString::fromLatin1(suffix)));
}

TEST(LiveClientRecord, RecordTwiceWritesAPlayableFileInEachFormat)
{
    runClient([](Live& live) {
        PreviewVideoFrame* cell = openSecondChannelForRecord(live);
        ASSERT_NE(cell, nullptr);
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        settings->m_bCompleteVersion = true;
        // The value stored in fileRecordType and the extension the file must then get; type 0 also
        // selects the non-ffprobe check below.
        struct Case {
            int type;
            const char* suffix;
        };
        const Case cases[] = {{2, ".mp4"}, {1, ".avi"}, {0, ".rf"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.suffix);
            settings->fileRecordType.setValue(c.type);
            *Msg() << ToastKind::Success << QStringLiteral("marker toast");
            // The same call starts and stops: the first one sets m_bRecord, the second clears it.
            cell->startOrStopRecord();
            // The marker toast went out just before the start, so this text cannot be left over
            // from the previous format's round.
            EXPECT_EQ(lastToast(), LoadStringFromID(265));
            ASSERT_TRUE(cell->m_pVideo->m_bRecord);
            liveclient::Spin(2500);
            cell->startOrStopRecord();
            EXPECT_FALSE(cell->m_pVideo->m_bRecord);

            // Read after the stop: the path stays in m_recordFile, and the popup must show the
            // same one.
            const QString file = cell->m_pVideo->m_recordFile;
            Widget_Popup* popup = Msg()->popup();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->kind(), int(Widget_Popup::KindRecord));
            EXPECT_EQ(popup->text(), file);
            const QFileInfo info(file);
            EXPECT_EQ(info.absolutePath(), recordDayFolder(settings->getRecordPath(), "Manual Record"));
            EXPECT_TRUE(recordNamePattern(live.channels.at(1), 1, c.suffix).match(info.fileName()).hasMatch())
                << file.toStdString();
            ASSERT_TRUE(info.exists());
            EXPECT_GT(info.size(), 0);

            if (c.type != 0) {
                const auto probe = vn::testmedia::ProbeStream(file.toStdString(), "v:0");
                EXPECT_EQ(probe.count("error"), 0u) << probeValue(probe, "error");
                EXPECT_EQ(probeValue(probe, "codec_name"), "h264");
                EXPECT_EQ(probeValue(probe, "width"), "320");
                EXPECT_EQ(probeValue(probe, "height"), "240");
                EXPECT_GT(std::atof(probeValue(probe, "duration").c_str()), 0.5) << probeValue(probe, "duration");
            } else {
                // The player's own format: its record-file reader finds the recorded span.
                VNPlayGetFileInfoParam param;
                // The zero fill ends the path copied below, as memcpy brings no terminator; the
                // strict size check keeps at least one byte for it. It also makes a non-zero
                // startTime proof that the reader filled it in.
                std::memset(&param, 0, sizeof param);
                const QByteArray path = QFile::encodeName(file);
                ASSERT_LT(path.size(), int(sizeof param.path));
                std::memcpy(param.path, path.constData(), size_t(path.size()));
                EXPECT_EQ(VNPlayGetFileInfo(&param), 0);
                EXPECT_NE(param.startTime, 0u);
                EXPECT_GT(param.endTime, param.startTime);
            }
            // The cover is the first picture of the recording.
            const QImage cover(PreviewFileSaving::recordPictureName(file));
            EXPECT_FALSE(cover.isNull()) << PreviewFileSaving::recordPictureName(file).toStdString();
            EXPECT_TRUE(vntest::ImageShowsThePattern(cover));
        }
    });
}

TEST(LiveClientRecord, SnapshotWritesAPictureOfTheChannel)
{
    runClient([](Live& live) {
        PreviewVideoFrame* cell = openSecondChannelForRecord(live);
        ASSERT_NE(cell, nullptr);
        cell->startCapture();
        Widget_Popup* popup = Msg()->popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->kind(), int(Widget_Popup::KindCapture));
        // The popup's text is the only source of the picture's path here; folder and name are then
        // checked against it.
        const QString file = popup->text();
        const QFileInfo info(file);
        EXPECT_EQ(info.absolutePath(),
                  recordDayFolder(Model_ServiceLocator::getSettings()->getCapturePath(), "Manual Capture"));
        EXPECT_TRUE(recordNamePattern(live.channels.at(1), 0, ".png").match(info.fileName()).hasMatch())
            << file.toStdString();
        // A fresh QFileInfo on each poll, because one object caches the size it first read.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return QFileInfo(file).size() > 0; }, kRecordCellWaitMs));
        QImage picture;
        // A non-empty file may still be half written, so loading is retried until the picture
        // decodes.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return picture.load(file); }, kRecordCellWaitMs));
        EXPECT_EQ(picture.size(), QSize(320, 240));
        EXPECT_TRUE(vntest::ImageShowsThePattern(picture));
    });
}

TEST(LiveClientRecord, TalkReachesTheChannelAndTheDeviceClosingItFreesIt)
{
    liveclient::Options options;
    options.ipCamera = true;
    options.talkMode = 2;
    options.silentMicrophone = true;
    runClient(
        [](Live& live) {
            devsim::CDevSim& sim = live.run.sim();
            PreviewVideoFrame* cell = openSecondChannelForRecord(live);
            ASSERT_NE(cell, nullptr);
            PreviewVideo* video = cell->m_pVideo;
            video->openTalk();
            ASSERT_TRUE(video->m_bTalk);
            // A static count shared by all cells: it must return to 0 whether the device or the
            // cell ends the talk.
            EXPECT_EQ(PreviewVideo::m_nOpenTalk, 1);
            EXPECT_EQ(sim.Requests(143).size(), 1u);
            // m_bTalk shows only the client's side; a received frame proves that sound crossed the
            // link.
            EXPECT_TRUE(liveclient::WaitUntil([&] { return !sim.Talk().Frames().empty(); }, kRecordCellWaitMs))
                << "no sound reached the device";

            sim.Talk().CloseTalks();
            // The client learns of the device's close with a delay; the session and count checks
            // below rely on this wait.
            EXPECT_TRUE(liveclient::WaitUntil([&] { return !video->m_bTalk; }, kRecordCellWaitMs));
            EXPECT_EQ(video->m_pTalkSession, nullptr);
            EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);

            // Free again: the next talk opens, and the cell's own end closes the link.
            video->openTalk();
            EXPECT_TRUE(video->m_bTalk);
            // Requests accumulate over the run, so the second opening makes two.
            EXPECT_EQ(sim.Requests(143).size(), 2u);
            // openTalk on an open talk closes it. The count drops within the call, while the
            // simulator may see the link end later, hence the wait.
            video->openTalk();
            EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.Talk().ActiveCount() == 0; }, kRecordCellWaitMs));
        },
        options);
}

TEST(LiveClientRecord, TalkModeOutsideTheTableToastsAndOpensNothing)
{
    liveclient::Options options;
    options.talkMode = 7;
    runClient(
        [](Live& live) {
            PreviewVideoFrame* cell = openSecondChannelForRecord(live);
            ASSERT_NE(cell, nullptr);
            cell->m_pVideo->openTalk();
            EXPECT_EQ(lastToast(), LoadStringFromID(169));
            EXPECT_FALSE(cell->m_pVideo->m_bTalk);
            EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
            // Leaves half a second for a late request to arrive; checked at once, the empty lists
            // would prove little.
            liveclient::Spin(500);
            devsim::CDevSim& sim = live.run.sim();
            // Includes 143, the request that a successful opening sends in the test above.
            for (uint16_t type : {141, 142, 143, 145}) EXPECT_TRUE(sim.Requests(type).empty()) << type;
        },
        options);
}

}  // namespace
