// The record-file player playing a ten-minute MP4 written with the project's writers: the
// progress label and slider, seeking by a drag of the handle, the speed kept over a pause,
// capture, the end of the file; files it cannot play stop it with a toast.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

#include "ClientHome.h"
#include "Dialog_Base.h"
#include "GlAvailable.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlayLibraryEnvironment.h"
#include "QDevDataEvent.h"
#include "TestParts.h"
#include "ToastProbe.h"
#include "VNAppSettings.h"
#include "Widget_Menu_OpenVideo.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

namespace {

// A zone with an offset and daylight saving, so that a time taken through the machine's
// zone anywhere on the way lands off.
const bool kZoneSet = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

constexpr int kTextIdle = 675;
constexpr int kTextAviFailed = 678;
constexpr int kTextPlayFailed = 679;
constexpr int kTextSoundOnFailed = 680;
constexpr int kTextSingleFrame = 247;
constexpr int kPlayStatusEvent = 1036;
constexpr int kPopupCapture = 1;

bool Pump(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

using vntest::LastToast;
using vntest::LastPopupKind;
// One ten-minute MP4 of channel 0, written once for the program.
class RecordFilePlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        const QString db = folder->path() + QStringLiteral("/index.db");
        {
            QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("player-index"));
            base.setDatabaseName(db);
            base.open();
            QSqlQuery query(base);
            query.exec(QStringLiteral("CREATE TABLE TDevice (ID INTEGER PRIMARY KEY)"));
            query.exec(QStringLiteral("CREATE TABLE TGroupChannel (ID INTEGER PRIMARY KEY, Name TEXT, NO INTEGER, DeviceID INTEGER)"));
            query.exec(QStringLiteral("INSERT INTO TDevice (ID) VALUES (7)"));
            query.exec(QStringLiteral("INSERT INTO TGroupChannel (ID, Name, NO, DeviceID) VALUES (1024, 'Gate', 0, 7)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("player-index"));
        ClientHome::LocalRecording recording;
        recording.channel = 0;
        recording.begin = QDateTime(QDate(2025, 3, 10), QTime(8, 0, 0));
        recording.end = QDateTime(QDate(2025, 3, 10), QTime(8, 10, 0));
        ClientHome::LocalRecording avi;
        avi.channel = 0;
        avi.begin = QDateTime(QDate(2025, 3, 10), QTime(9, 0, 0));
        avi.end = QDateTime(QDate(2025, 3, 10), QTime(9, 1, 0));
        avi.format = QStringLiteral("avi");
        QStringList paths;
        QString error;
        if (!ClientHome::writeLocalRecordings(db, folder->path() + QStringLiteral("/video"), {recording, avi}, &paths,
                                              &error) ||
            paths.size() != 2) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
        file = new QString(paths.first());
        aviFile = new QString(paths.last());
    }
    static void TearDownTestSuite()
    {
        delete file;
        file = nullptr;
        delete aviFile;
        aviFile = nullptr;
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
        ASSERT_NE(file, nullptr);
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        settings->filePicture.setValue(folder->path() + QStringLiteral("/picture"));
        player = std::make_unique<Widget_Menu_OpenVideo>(nullptr, nullptr);
        player->resize(1058, 580);
        player->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        player.reset();
        QCoreApplication::sendPostedEvents();
    }

    QString label() const { return player->findChild<QLabel*>(QStringLiteral("label"))->text(); }
    QString speed() const { return player->findChild<QLabel*>(QStringLiteral("Speed"))->text(); }
    QSlider* slider() const { return player->findChild<QSlider*>(QStringLiteral("videoSlider")); }
    void call(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(player.get(), slot)); }

    // Drags the handle to the value and lets it go, as the mouse does.
    void drag(int value)
    {
        slider()->setSliderDown(true);
        slider()->setSliderPosition(value);
        slider()->setSliderDown(false);
    }

    static QTemporaryDir* folder;
    static QString* file;
    static QString* aviFile;
    std::unique_ptr<Widget_Menu_OpenVideo> player;
};

QTemporaryDir* RecordFilePlayer::folder = nullptr;
QString* RecordFilePlayer::file = nullptr;
QString* RecordFilePlayer::aviFile = nullptr;

TEST_F(RecordFilePlayer, PlaysSeeksKeepsItsSpeedOverAPauseCapturesAndEnds)
{
    player->setFileName(*file);
    ASSERT_NE(player->session(), nullptr);
    EXPECT_EQ(slider()->value(), 1);
    EXPECT_EQ(label(), QStringLiteral("00:00:00/00:10:00"));
    const QRegularExpression running(QStringLiteral("^00:00:0[1-9]/00:10:00$"));
    ASSERT_TRUE(Pump([&] { return running.match(label()).hasMatch(); })) << label().toStdString();
    EXPECT_EQ(slider()->value(), 1);

    // The middle of the file: five minutes in.
    drag(50);
    ASSERT_TRUE(Pump([&] { return label().startsWith(QStringLiteral("00:05:0")); })) << label().toStdString();
    EXPECT_GE(slider()->value(), 50);

    call("fast");
    call("fast");
    EXPECT_EQ(speed(), QStringLiteral("x4"));
    call("pause");
    call("play");
    // The resume sends the speed again instead of going back to normal speed.
    EXPECT_EQ(speed(), QStringLiteral("x4"));
    const QString before = label();
    ASSERT_TRUE(Pump([&] { return label() != before; }));

    call("capture");
    EXPECT_EQ(LastPopupKind(), kPopupCapture);
    const QString picture = LastToast();
    EXPECT_TRUE(picture.endsWith(QStringLiteral(".png"))) << picture.toStdString();
    EXPECT_TRUE(QFile::exists(picture)) << picture.toStdString();
    EXPECT_TRUE(picture.startsWith(folder->path() + QStringLiteral("/picture/"))) << picture.toStdString();

    // A few seconds before the end, at four times the speed: the file ends.
    drag(99);
    ASSERT_TRUE(Pump([&] { return player->session() == nullptr; }, 30000)) << label().toStdString();
    EXPECT_EQ(slider()->value(), 0);
    EXPECT_EQ(label(), LoadStringFromID(kTextIdle));
}

TEST_F(RecordFilePlayer, SpeedsStopAtTheirEndsSingleFrameSoundAndTheFisheyePanel)
{
    player->setFileName(*file);
    ASSERT_NE(player->session(), nullptr);
    // The control buttons share one style name; the operator tells them apart by their tips.
    // The fisheye panel has buttons of its own (one of them also tipped "Fisheye"): the control
    // bar's are the ones outside it.
    auto* panel = player->findChild<QWidget*>(QStringLiteral("fisheyeCtrlPanel"));
    ASSERT_NE(panel, nullptr);
    auto button = [&](int tip) -> QWidget* {
        for (QWidget* candidate : player->findChildren<QWidget*>()) {
            if (candidate->toolTip() == LoadStringFromID(tip) && !panel->isAncestorOf(candidate)) return candidate;
        }
        ADD_FAILURE() << "no button with tip " << tip;
        return player.get();
    };
    const int pauseTip = 178, playTip = 193, fisheyeTip = 88, zoomTip = 318, singleTip = kTextSingleFrame;

    // Four steps down reach the slowest speed; a fifth sends nothing and keeps it.
    for (const char* expected : {"1/2", "1/4", "1/8", "1/16", "1/16"}) {
        call("slow");
        EXPECT_EQ(speed(), QLatin1String(expected));
    }
    for (const char* expected : {"1/8", "1/4", "1/2", "", "x2", "x4", "x8", "x16", "x16"}) {
        call("fast");
        EXPECT_EQ(speed(), QLatin1String(expected));
    }

    call("single_step");
    EXPECT_EQ(speed(), LoadStringFromID(kTextSingleFrame));
    EXPECT_FALSE(button(pauseTip)->isEnabled());
    EXPECT_FALSE(button(fisheyeTip)->isEnabled());
    EXPECT_TRUE(button(playTip)->isEnabled());
    // Leaving single frames by a speed button goes back to normal speed, not one step off.
    call("slow");
    EXPECT_EQ(speed(), QString());

    // Sound either turns on or says it could not; it never claims to be on silently.
    const QString toastBefore = LastToast();
    call("sound");
    const bool on = player->soundOn();
    EXPECT_EQ(LastToast(), on ? toastBefore : LoadStringFromID(kTextSoundOnFailed));

    // The fisheye panel: shown, zoom and single frames are off; hidden again, they come back.
    const bool shownBefore = panel->isVisible();
    call("hideOrShowFishDlg");
    EXPECT_NE(panel->isVisible(), shownBefore);
    EXPECT_EQ(button(zoomTip)->isEnabled(), !panel->isVisible());
    EXPECT_EQ(button(singleTip)->isEnabled(), !panel->isVisible());
    call("hideOrShowFishDlg");
    EXPECT_EQ(panel->isVisible(), shownBefore);
    EXPECT_EQ(button(singleTip)->isEnabled(), !panel->isVisible());
}

TEST_F(RecordFilePlayer, FilesItCannotPlayStopItWithAToast)
{
    // A head of another maker's format, whose back end plays nothing.
    const QString foreign = folder->path() + QStringLiteral("/foreign.mp4");
    {
        QFile out(foreign);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("IMKH0123456789abcdef");
    }
    player->setFileName(foreign);
    EXPECT_EQ(player->session(), nullptr);
    EXPECT_EQ(LastToast(), LoadStringFromID(kTextPlayFailed));
    EXPECT_FALSE(slider()->isEnabled());
    EXPECT_EQ(label(), LoadStringFromID(kTextIdle));

    // A decoder that cannot be made stops the play with the toast of its kind, instead of
    // leaving a black area that claims to play.
    struct Case {
        const QString* path;
        const char* suffix;
        int toast;
    };
    for (const Case& c : {Case{file, "mp4", kTextPlayFailed}, Case{aviFile, "avi", kTextAviFailed}}) {
        player->setFileName(*c.path);
        void* session = player->session();
        ASSERT_NE(session, nullptr) << c.suffix;
        auto* event = new QDevDataEvent(QEvent::Type(kPlayStatusEvent), "{\"status\":\"create decoder failed\"}", player.get());
        event->setSession(session);
        QCoreApplication::postEvent(player.get(), event);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(player->session(), nullptr) << c.suffix;
        EXPECT_EQ(LastToast(), LoadStringFromID(c.toast)) << c.suffix;
        EXPECT_EQ(label(), LoadStringFromID(kTextIdle)) << c.suffix;
    }
}

TEST_F(RecordFilePlayer, HandingInTheListedFileRestartsItAndClosingTheFrameEmptiesTheList)
{
    // Hosted as the main window hosts it: the frame's close reaches the player.
    auto* content = new Widget_Menu_OpenVideo(nullptr, nullptr);
    Dialog_Base frame(content, QString(), nullptr, false, 0);
    QObject::connect(&frame, &Dialog_Base::sendCloseReq, content, &Widget_DialogBase::closeResponse);
    frame.show();
    auto* list = content->findChild<QListWidget*>(QStringLiteral("listWidget"));

    content->setFileName(*file);
    void* first = content->session();
    ASSERT_NE(first, nullptr);
    content->setFileName(*file);
    EXPECT_EQ(list->count(), 1);
    EXPECT_NE(content->session(), nullptr);
    EXPECT_NE(content->session(), first) << "the play restarts";

    frame.closeDialog();
    EXPECT_EQ(content->session(), nullptr);
    EXPECT_EQ(list->count(), 0);
}

}  // namespace
