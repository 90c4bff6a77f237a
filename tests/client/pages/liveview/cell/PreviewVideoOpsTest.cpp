// The cell's operations on its session besides the picture, against the recording facade:
// sound and its silencing by other cells, volume, talk by the device's talk mode and its
// end by the device, local recording and snapshots with their files, toasts and popups.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

#include "CellTestSupport.h"
#include "DevMsgDistributor.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewFileSaving.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "Widget_Popup.h"
#include "Dialog_TitleBar.h"

using namespace celltest;

namespace {

// Text that is not a JSON object gives an empty object, so a bad request shows up as failed value
// checks and not as a crash.
QJsonObject OpsJson(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

Widget_Popup* OpsPopup()
{
    // The callers check the result against null before they read the popup.
    return Msg()->popup();
}

bool OpsFailureLook(Widget_Popup* popup)
{
    const QString sheet = popup->titleBar()->styleSheet();
    // Either colour is enough, and the comparison is case-sensitive. The popup of a successful
    // recording has neither.
    return sheet.contains(QLatin1String("#E43333")) || sheet.contains(QLatin1String("#00b450"));
}

// Points the file settings at a temporary folder, so no recording or snapshot lands in a real one,
// and looks after the state that outlives a single cell: the version flag and the talk counter.
class PreviewVideoOpsTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        ASSERT_TRUE(folders.isValid());
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        settings->fileVideo.setValue(folders.path() + QStringLiteral("/video"));
        settings->filePicture.setValue(folders.path() + QStringLiteral("/picture"));
        // The record and capture tests expect names ending in .mp4 and .png under these two
        // settings.
        settings->fileRecordType.setValue(2);
        settings->fileCaptureType.setValue(2);
        keptCompleteVersion = settings->m_bCompleteVersion;
        // The counter is static and shared by all cells, so each test must start it from zero for
        // its exact counts to hold.
        PreviewVideo::m_nOpenTalk = 0;
    }

    void TearDown() override
    {
        // Put back before the base class tears down, while the settings are sure to be reachable.
        Model_ServiceLocator::getSettings()->m_bCompleteVersion = keptCompleteVersion;
        CellFixture::TearDown();
        // Cleared after the base teardown, so that whatever the teardown does to the counter is
        // wiped as well.
        PreviewVideo::m_nOpenTalk = 0;
    }

    PreviewVideo* Play(vnChannelData* ch)
    {
        // Every call makes a new cell in the same grid, so playing one channel twice would empty
        // the earlier cell.
        PreviewVideoFrame* frame = NewFrame(gridA.get());
        frame->setChannel(ch, true);
        return frame->m_pVideo;
    }

    // The device reports this talk mode.
    static void SetTalkMode(TestDevice* device, int mode)
    {
        DeviceIteminfo* dev = device->dev.get();
        dev->m_loginRsp.insert(QStringLiteral("TalkMode"), mode);
        // The mode is read from the login response, so init has to run again after the insert for
        // the change to take effect.
        dev->m_paramWrap->init(dev->m_devType, dev->m_loginRsp, dev->FactoryType);
    }

    // The folder is deleted with its contents when the fixture object is destroyed.
    QTemporaryDir folders;
    bool keptCompleteVersion = false;
};

// The facade gets a call only when the state really changes; repeated opens and closes are
// dropped.
TEST_F(PreviewVideoOpsTest, SoundOpensOnceAndClosesOnlyWhatIsOpen)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));
    QSignalSpy changed(video, &PreviewVideo::videoStatusChanged);

    // Closing a sound that was never opened must leave no entry, as the log checked below shows.
    video->closeSound();
    video->openSound();
    video->openSound();
    EXPECT_EQ(log.sounds, std::vector<int>({1}));
    EXPECT_TRUE(video->m_bSound);
    EXPECT_TRUE(video->m_bSoundOpen);

    video->setSound(false);
    video->setSound(false);
    EXPECT_EQ(log.sounds, std::vector<int>({1, 0}));
    EXPECT_FALSE(video->m_bSound);
    EXPECT_FALSE(video->m_bSoundOpen);
    // The spy saw an open and a close but only one signal, so a listener is not told of every
    // change.
    EXPECT_EQ(changed.count(), 1);

    video->openOrCloseSound();
    video->openOrCloseSound();
    EXPECT_EQ(log.sounds, std::vector<int>({1, 0, 1, 0}));

    video->setVolumeResp(70);
    // The sound is closed at this point: setting the volume needs a running preview, not an open
    // sound.
    EXPECT_EQ(log.volumes, std::vector<int>({70}));
    EXPECT_EQ(video->getRemoteVolume(), 70);

    // Without a preview nothing reaches the device.
    video->m_pFrame->stopPreview(false);
    video->openSound();
    video->setVolumeResp(20);
    // Still the four calls from before: neither the stop nor the later openSound reached the
    // device.
    EXPECT_EQ(log.sounds.size(), 4u);
    EXPECT_EQ(log.volumes.size(), 1u);
    // The volume reads as 0 without a preview; neither the old 70 nor the requested 20 is given.
    EXPECT_EQ(video->getRemoteVolume(), 0);
    EXPECT_FALSE(video->m_bSound);
}

// Two flags are told apart here: m_bSound is the user's choice for the cell, m_bSoundOpen says
// whether it can be heard now. Another cell's sound clears only the second, so the choice can be
// restored later.
TEST_F(PreviewVideoOpsTest, OpeningOneCellsSoundSilencesTheOthersButKeepsTheirChoice)
{
    TestDevice* device = AddDevice(3, Kind::Camera, 3);
    PreviewVideo* a = Play(device->ch(0));
    PreviewVideo* b = Play(device->ch(1));
    PreviewVideo* c = Play(device->ch(2));

    a->openSound();
    b->openSound();  // a falls silent first
    // The entries are a opening, a being silenced and b opening. The 0 comes before the second 1,
    // so two cells are never heard together.
    EXPECT_EQ(log.sounds, std::vector<int>({1, 0, 1}));
    EXPECT_TRUE(a->m_bSound);
    EXPECT_FALSE(a->m_bSoundOpen);
    EXPECT_TRUE(b->m_bSoundOpen);

    // a's sound comes back and silences b.
    a->openSoundSwitchVideo();
    a->openSoundSwitchVideo();
    // Only one of the two switch calls had an effect: it closed b with a 0 and opened a with a 1.
    // The repeat found a already open.
    EXPECT_EQ(log.sounds, std::vector<int>({1, 0, 1, 0, 1}));
    EXPECT_TRUE(a->m_bSoundOpen);
    EXPECT_FALSE(b->m_bSoundOpen);

    // Silenced but still chosen: the toggle closes b.
    b->openOrCloseSound();
    EXPECT_FALSE(b->m_bSound);
    // The last entry was a's 1, so this 0 is a new call, sent although b was already silent.
    EXPECT_EQ(log.sounds.back(), 0);
    // Switching back restores a chosen sound only, and b has just lost its choice.
    b->openSoundSwitchVideo();
    EXPECT_FALSE(b->m_bSoundOpen);

    // A stopped cell forgets its sound without a device call and ignores later requests.
    const size_t before = log.sounds.size();
    a->m_pFrame->stopPreview(false);
    EXPECT_EQ(log.sounds.size(), before);
    c->openSound();
    // Exactly one call is added. Had a still counted as open, a 0 to silence it would have come
    // first.
    EXPECT_EQ(log.sounds.size(), before + 1);
    EXPECT_EQ(log.sounds.back(), 1);
}

// The device's talk mode decides whether the talk goes to the device or to a channel and whether
// the request names the channel. A mode outside the known ones is refused with a toast and leaves
// no state behind.
TEST_F(PreviewVideoOpsTest, TalkFollowsTheDevicesTalkMode)
{
    struct Case {
        int mode;
        bool toDevice;
        bool toChannel;
        bool withChannel;
    };
    const Case cases[] = {
        {0, true, false, false}, {3, true, false, false}, {4, true, false, true}, {1, false, true, true},
        {2, false, true, true},  {5, false, false, false}, {-1, false, false, false}, {1000, false, false, false},
    };
    TestDevice* device = AddDevice(3, Kind::Recorder);
    // Channel 1 is used so that the number in the request cannot be mistaken for a default of 0.
    PreviewVideo* video = Play(device->ch(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetTalkMode(device, c.mode);
        log.talksToDev.clear();
        log.talksToCh.clear();
        log.talkStops.clear();
        QSignalSpy changed(video, &PreviewVideo::videoStatusChanged);
        MarkToasts();
        video->openTalk();
        // Modes 0, 3 and 4 are looked up in the device log, the others in the channel log. For a
        // refused mode both are empty and the loop goes on before sent is read.
        const QStringList& sent = c.toDevice ? log.talksToDev : log.talksToCh;
        EXPECT_EQ(log.talksToDev.size(), c.toDevice ? 1 : 0);
        EXPECT_EQ(log.talksToCh.size(), c.toChannel ? 1 : 0);
        if (!c.toDevice && !c.toChannel) {
            EXPECT_EQ(LastToast(), Text(169));
            EXPECT_FALSE(video->m_bTalk);
            EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        const QJsonObject request = OpsJson(sent.value(0));
        EXPECT_EQ(request.value(QStringLiteral("sample rate")).toInt(), 8000);
        EXPECT_TRUE(request.value(QStringLiteral("talk mode")).isString());
        EXPECT_EQ(request.contains(QStringLiteral("channel")), c.withChannel);
        // A missing channel reads as -1, so mode 0 must give -1 and mode 4 must give 1.
        EXPECT_EQ(request.value(QStringLiteral("channel")).toInt(-1), c.withChannel ? 1 : -1);
        EXPECT_TRUE(video->m_bTalk);
        EXPECT_EQ(PreviewVideo::m_nOpenTalk, 1);
        EXPECT_EQ(changed.count(), 1);

        // Kept here because closing the talk sets the member to null.
        void* handle = video->m_pTalkSession;
        // openTalk is a toggle: called during a talk it ends it, which also brings the counter
        // back to 0 for the next mode.
        video->openTalk();
        EXPECT_EQ(log.talkStops, std::vector<void*>({handle}));
        EXPECT_FALSE(video->m_bTalk);
        EXPECT_EQ(video->m_pTalkSession, nullptr);
        EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
    }
}

TEST_F(PreviewVideoOpsTest, RefusedTalkToastsAndCountsNothing)
{
    UseServices(1);
    TestDevice* device = AddDevice(3, Kind::Recorder);
    // Mode 2 is one that the device supports, so the refusal below comes from the facade and not
    // from the choice of mode.
    SetTalkMode(device, 2);
    PreviewVideo* video = Play(device->ch(0));
    QSignalSpy talkStatus(video, &PreviewVideo::ChNStalkStatusChanged);
    log.refuseTalk = true;
    MarkToasts();
    video->openTalk();
    EXPECT_EQ(LastToast(), Text(169));
    EXPECT_FALSE(video->m_bTalk);
    EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
    // The signal is sent for a refused attempt as well, so by itself it does not mean that a talk
    // is open; m_bTalk tells that.
    EXPECT_EQ(talkStatus.count(), 1);
    log.refuseTalk = false;
    video->openTalk();
    EXPECT_EQ(PreviewVideo::m_nOpenTalk, 1);
    EXPECT_EQ(talkStatus.count(), 2);
}

// Only a JSON object whose "status" is exactly one of the known texts ends a talk. A close is
// silent, while a busy device also brings up toast 169.
TEST_F(PreviewVideoOpsTest, TheDeviceEndsATalkOnlyWithAKnownStatus)
{
    TestDevice* device = AddDevice(3, Kind::Recorder);
    SetTalkMode(device, 2);
    PreviewVideo* video = Play(device->ch(0));
    // In order: empty, plain text, a number as status, a wrong key, an array, and the right words
    // with a capital letter.
    const QByteArray ignored[] = {"", "talk close", "{\"status\":1}", "{\"state\":\"talk close\"}", "[\"talk busy\"]",
                                  "{\"status\":\"Talk close\"}"};
    struct Case {
        int type;
        const char* status;
        bool toast;
    };
    const Case cases[] = {{1014, "talk close", false}, {1013, "talk busy", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        video->openTalk();
        ASSERT_TRUE(video->m_bTalk);
        void* handle = video->m_pTalkSession;
        MarkToasts();
        for (const QByteArray& text : ignored) {
            QCoreApplication::postEvent(video, new QDevDataEvent(QEvent::Type(c.type), text.constData(), text.size(), video));
        }
        // All the ignored texts are handled in one go, so if even one of them had ended the talk,
        // the next check would fail.
        Drain();
        EXPECT_TRUE(video->m_bTalk);
        const QByteArray text = QByteArray("{\"status\":\"") + c.status + "\"}";
        QCoreApplication::postEvent(video, new QDevDataEvent(QEvent::Type(c.type), text.constData(), text.size(), video));
        Drain();
        EXPECT_FALSE(video->m_bTalk);
        EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
        // An end reported by the device still has to stop the session on this side, with the
        // handle saved before.
        EXPECT_EQ(log.talkStops.back(), handle);
        EXPECT_EQ(LastToast(), c.toast ? Text(169) : QStringLiteral("marker toast"));
    }
}

// record() is a toggle: the first call asks the player to write to a file in the day's folder, the
// second stops it and shows a popup with the file's name. The cover picture is requested only when
// the version flag is set.
TEST_F(PreviewVideoOpsTest, RecordWritesToTheManualRecordFolderAndItsCoverOnlyInTheCompleteVersion)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString folder = folders.path() + QStringLiteral("/video/Manual Record/") + day + QLatin1Char('/');
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Model_ServiceLocator::getSettings()->m_bCompleteVersion = complete;
        log.recordStarts.clear();
        MarkToasts();
        video->record();
        ASSERT_EQ(log.recordStarts.size(), 1);
        // The request must be compact JSON on a single line.
        EXPECT_FALSE(log.recordStarts[0].contains(QLatin1Char('\n')));
        const QJsonObject request = OpsJson(log.recordStarts[0]);
        const QString file = request.value(QStringLiteral("file name")).toString();
        EXPECT_TRUE(file.startsWith(folder + QStringLiteral("300_1_") + device->ch(0)->itemName() + QLatin1Char('_'))) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral(".mp4")));
        // The cover has the recording's name with its last four characters, ".mp4", replaced by
        // ".png". Without the flag the value may be missing or empty; both read as an empty
        // string.
        EXPECT_EQ(request.value(QStringLiteral("picture name")).toString(),
                  complete ? file.left(file.size() - 4) + QStringLiteral(".png") : QString());
        EXPECT_EQ(request.value(QStringLiteral("max single file size")).toInt(), Model_ServiceLocator::getVideoMaxSize());
        EXPECT_EQ(LastToast(), Text(265));
        EXPECT_TRUE(video->m_bRecord);
        EXPECT_EQ(video->m_recordFile, file);

        video->record();
        EXPECT_FALSE(video->m_bRecord);
        Widget_Popup* popup = OpsPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->kind(), int(Widget_Popup::KindRecord));
        EXPECT_EQ(popup->text(), file);
        EXPECT_FALSE(OpsFailureLook(popup));
    }
    EXPECT_EQ(log.recordStops.size(), 2u);
}

// Only a dot after the last slash starts a suffix, and only the last suffix is replaced: "a.b.rf"
// becomes "a.b.png", while "/v.d/name" keeps its folder and has ".png" added.
TEST_F(PreviewVideoOpsTest, CoverPictureNames)
{
    const struct {
        const char* file;
        const char* picture;
    } cases[] = {
        {"/v/Manual Record/20261213/1_1_a_20261213101010.mp4", "/v/Manual Record/20261213/1_1_a_20261213101010.png"},
        {"/v/a.b.rf", "/v/a.b.png"},
        {"/v/name", "/v/name.png"},
        {"/v.d/name", "/v.d/name.png"},
        {"name", "name.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewFileSaving::recordPictureName(QString::fromUtf8(c.file)), QString::fromUtf8(c.picture)) << c.file;
    }
}

TEST_F(PreviewVideoOpsTest, RefusedRecordStartToastsAndKeepsTheName)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));
    log.recordStartResult = -1;
    MarkToasts();
    video->record();
    EXPECT_EQ(LastToast(), Text(264));
    EXPECT_FALSE(video->m_bRecord);
    // The name is stored even when the start is refused, so a name in m_recordFile does not mean
    // that a recording runs; m_bRecord tells that.
    EXPECT_EQ(video->m_recordFile, OpsJson(log.recordStarts.value(0)).value(QStringLiteral("file name")).toString());
    EXPECT_TRUE(log.recordStops.empty());
}

TEST_F(PreviewVideoOpsTest, FailedRecordStopKeepsTheFileAndShowsTheFailure)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));
    video->record();
    ASSERT_TRUE(video->m_bRecord);
    // What the player had written before the stop failed.
    QFile written(video->m_recordFile);
    // Opening a file does not create folders, so this succeeds only because record() has already
    // made the day's folder.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("recorded");
    written.close();

    log.recordStopResult = -1;
    video->record();
    // A failed stop still ends the recording state, so the next call would start a new recording
    // and not try the stop again.
    EXPECT_FALSE(video->m_bRecord);
    // What was written is kept, since a partly finished recording may still be of use.
    EXPECT_TRUE(QFile::exists(video->m_recordFile));
    Widget_Popup* popup = OpsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kind(), int(Widget_Popup::KindRecord));
    EXPECT_EQ(popup->text(), video->m_recordFile);
    EXPECT_TRUE(OpsFailureLook(popup));
}

// Stopping the cell also ends what depends on its session, the recording and the talk, and the
// user still gets the popup with the file's name.
TEST_F(PreviewVideoOpsTest, StoppingARecordingCellEndsTheRecordingBeforeTheSession)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));
    SetTalkMode(device, 0);
    video->record();
    video->openTalk();
    // Saved before the stop, so that the popup is compared with the name the recording was started
    // with.
    const QString file = video->m_recordFile;
    ASSERT_FALSE(file.isEmpty());
    video->m_pFrame->stopPreview(false);
    // The recording stopped while the session was still open.
    EXPECT_EQ(log.recordStops, std::vector<size_t>({0}));
    // The 0 logged above is the number of sessions stopped when the recording ended; the one stop
    // counted here came after it.
    EXPECT_EQ(log.stopCount(), 1);
    EXPECT_FALSE(video->m_bRecord);
    EXPECT_FALSE(video->m_bTalk);
    EXPECT_EQ(PreviewVideo::m_nOpenTalk, 0);
    ASSERT_NE(OpsPopup(), nullptr);
    EXPECT_EQ(OpsPopup()->kind(), int(Widget_Popup::KindRecord));
    EXPECT_EQ(OpsPopup()->text(), file);
}

// A snapshot is a single request: its popup names the picture at once, and a failure gives a
// toast.
TEST_F(PreviewVideoOpsTest, CaptureWritesToTheManualCaptureFolder)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(1));
    video->capture();
    ASSERT_EQ(log.captures.size(), 1);
    EXPECT_FALSE(log.captures[0].contains(QLatin1Char('\n')));
    const QString picture = OpsJson(log.captures[0]).value(QStringLiteral("picture name")).toString();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_TRUE(picture.startsWith(folders.path() + QStringLiteral("/picture/Manual Capture/") + day +
                                   QStringLiteral("/301_0_") + device->ch(1)->itemName() + QLatin1Char('_')))
        << picture.toStdString();
    EXPECT_TRUE(picture.endsWith(QStringLiteral(".png")));
    Widget_Popup* popup = OpsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kind(), int(Widget_Popup::KindCapture));
    EXPECT_EQ(popup->text(), picture);

    log.captureResult = -1;
    MarkToasts();
    video->capture();
    // This is the general text, used when the player reports a failure; the next test covers a
    // failure for which the file system gives a cause.
    EXPECT_EQ(LastToast(), Text(855));
}

// The player only says that a snapshot or a recording failed: the toast names the cause the
// file system gives for the file's name (here every file is limited to 1000 bytes).
TEST_F(PreviewVideoOpsTest, AFailedSnapshotOrRecordingSaysWhy)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(1));
    log.captureResult = -1;
    log.recordStartResult = -1;
    const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Crossing the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG, the cause the toasts must name.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    MarkToasts();
    video->capture();
    // The toasts are only stored here and compared after the limit is lifted, so that a failure
    // report written to a file is not cut off by it.
    const QString captureToast = LastToast();
    MarkToasts();
    video->record();
    const QString recordToast = LastToast();
    // The limit is raised before the signal handler returns, so the signal cannot strike in
    // between.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(captureToast, Text(1772).arg(cause));
    EXPECT_EQ(recordToast, Text(1773).arg(cause));
    EXPECT_FALSE(video->m_bRecord);
}

TEST_F(PreviewVideoOpsTest, AFolderThatCannotBeMadeRefusesRecordAndCaptureWithoutADeviceCall)
{
    // A plain file where the folders would have to be.
    QFile blocker(folders.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // A path below a plain file can never become a folder, whatever rights the test runs with.
    settings->fileVideo.setValue(blocker.fileName() + QStringLiteral("/video"));
    settings->filePicture.setValue(blocker.fileName() + QStringLiteral("/picture"));
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));

    // Each is refused with the folder's own refusal (its text names the folder and the reason).
    MarkToasts();
    video->record();
    const QString recordRefusal = FileSearch::folderRefusal(FileSearch::MainViewRecord);
    // Checked on its own, because a missing refusal and an empty toast would otherwise compare as
    // equal.
    EXPECT_FALSE(recordRefusal.isEmpty());
    EXPECT_EQ(LastToast(), recordRefusal);
    // The folder is made before the player is asked, so a refusal leaves the log empty.
    EXPECT_TRUE(log.recordStarts.isEmpty());
    EXPECT_FALSE(video->m_bRecord);

    MarkToasts();
    video->capture();
    const QString captureRefusal = FileSearch::folderRefusal(FileSearch::MainViewCapture);
    EXPECT_FALSE(captureRefusal.isEmpty());
    EXPECT_EQ(LastToast(), captureRefusal);
    EXPECT_TRUE(log.captures.isEmpty());
}

// After a full stop there is no session to act on, and all three requests are dropped without a
// device call or a toast.
TEST_F(PreviewVideoOpsTest, NothingWithoutASession)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0));
    video->m_pFrame->stopPreview(true);
    ASSERT_EQ(video->m_pSession, nullptr);
    MarkToasts();
    video->record();
    video->capture();
    video->setSound(true);
    EXPECT_TRUE(log.recordStarts.isEmpty());
    EXPECT_TRUE(log.captures.isEmpty());
    EXPECT_TRUE(log.sounds.empty());
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
}

}  // namespace
