// The end of a run: the question, the order of the steps, the status file, the splash, the
// windows closing, the SDK releases and the scripts.
#include "MainWindowFixture.h"

#include "LocalRecOperatModel.h"
#include "WindowStatusKeeper.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace {

// Notes the windows that close, in order.
class CloseLog : public QObject
{
public:
    // Returns false so that the event still reaches the window. The filter runs before the
    // window's own handler, so a close that the window then refuses is noted too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) closed << watched->objectName();
        return false;
    }
    QStringList closed;
};

// A sub-window of the main window holding one live page.
VNWindBase* subWindowWithLivePage(MainWindow& main, const QRect& geometry)
{
    // Made without a parent, so destroying the main window does not delete it through Qt's object
    // tree; tests that need it gone delete it themselves.
    auto* sub = new VNWindBase(nullptr, true);
    sub->setSubWindowFlag();
    sub->setGeometry(geometry);
    main.appendSubWindow(sub);
    // The page's parent is the only mention of the sub-window among the arguments that openPage
    // gets.
    QWidget* page = PageFactory::create(QStringLiteral("Mainview"), sub);
    MainWindow::openPage(page, QStringLiteral("Mainview"), PageFactory::iconOf(QStringLiteral("Mainview")),
                         PageFactory::selectedIconOf(QStringLiteral("Mainview")), QStringLiteral("live"));
    return sub;
}

// Sends the event directly instead of calling close(), so the caller learns whether the window
// accepted it. Sending it does not hide a widget by itself; a window hidden afterwards was hidden
// by its own handling.
bool closeWith(MainWindow& w)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(&w, &event);
    return event.isAccepted();
}

TEST_F(MainWindowTest, CancellingTheQuestionStopsNothing)
{
    MainWindow& w = open();
    // Index 0 is the live page, so there is a status that could be saved, and the missing file
    // below is due to the cancel.
    w.openSubWindow(0);
    w.show();
    answer = -1;
    EXPECT_FALSE(closeWith(w));
    EXPECT_EQ(steps, QStringList{QStringLiteral("ask")});
    EXPECT_TRUE(w.isVisible());
    // A cancelled close must not use up the question: the next attempt asks again.
    EXPECT_TRUE(w.askBeforeClosing());
    EXPECT_FALSE(QFile::exists(statusPath()));
}

// The close comes in two halves. The first event is refused and runs the steps up to the splash;
// the callback kept in splashClose then does the real closing.
TEST_F(MainWindowTest, YesStopsRecordingSavesTheStatusAndClosesSubWindowsBeforeTheMainWindow)
{
    MainWindow& w = open();
    w.setObjectName(QStringLiteral("main"));
    // The two calls give the main window two live pages, which is the view_status size of 2
    // expected in its entry below.
    w.openSubWindow(0, true);
    w.openSubWindow(0, false);
    VNWindBase* sub = subWindowWithLivePage(w, QRect(40, 30, 640, 480));
    sub->setObjectName(QStringLiteral("sub"));
    w.show();
    sub->show();
    answer = 0;
    EXPECT_FALSE(closeWith(w)) << "the window waits for the closing splash";
    // Installed only after the refused first close, which would otherwise stand in the log as an
    // extra "main".
    CloseLog log;
    w.installEventFilter(&log);
    sub->installEventFilter(&log);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("ask"), QStringLiteral("stopAlarmTimer"), QStringLiteral("stopCheckedRecord"),
                                  QStringLiteral("saveStatus"), QStringLiteral("splash")}));

    // Two windows held live pages: two entries, as a plain reader sees them.
    QSettings plain(statusPath(), QSettings::IniFormat);
    // QSettings arrays store their length under "size" and count entries from 1, so the main
    // window is entry 1 and the sub-window entry 2.
    EXPECT_EQ(plain.value(QStringLiteral("window_status/size")).toInt(), 2);
    EXPECT_TRUE(plain.value(QStringLiteral("window_status/1/isMainWindow")).toBool());
    EXPECT_EQ(plain.value(QStringLiteral("window_status/1/view_status/size")).toInt(), 2);
    EXPECT_FALSE(plain.value(QStringLiteral("window_status/2/isMainWindow")).toBool());
    EXPECT_EQ(plain.value(QStringLiteral("window_status/2/windowGeometry")).toRect(), sub->geometry());

    // Calling an empty std::function throws, so a missing callback has to stop the test here.
    ASSERT_TRUE(splashClose);
    splashClose();
    EXPECT_EQ(log.closed, (QStringList{QStringLiteral("sub"), QStringLiteral("main")}));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, TheRecordWorkersEndStopsTheRemainingWorkers)
{
    MainWindow& w = open();
    (void)w;
    LocalRecOperatModel::getLocalReModel()->StopCheckedRecord(true);
    // Handles events while it waits, so steps queued to this thread can run. It waits for the last
    // step of the expected list, because an earlier one would let the comparison run too soon.
    EXPECT_TRUE(QTest::qWaitFor([this] { return steps.contains(QStringLiteral("stopFaceDisk")); }, 5000));
    LocalRecOperatModel::getLocalReModel()->waitRecordThread();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("logoutDevices"), QStringLiteral("stopAlarmPictures"),
                                  QStringLiteral("stopDiskRotation"), QStringLiteral("recordLogoff"),
                                  QStringLiteral("stopDatabase"), QStringLiteral("stopFaceDisk")}));
    EXPECT_EQ(VNWindBase::Alarmdialog, nullptr);
}

// The first window saves and is destroyed, then a second one is built from the same status file,
// as in two runs of the program.
TEST_F(MainWindowTest, TheNextStartReopensTheSubWindowAtItsGeometry)
{
    {
        MainWindow& w = open();
        w.openSubWindow(0, true);
        VNWindBase* first = subWindowWithLivePage(w, QRect(60, 50, 500, 400));
        w.saveWindowsStatus();
        window.reset();
        // Sub-windows are top-level: the one of the first run goes with it.
        delete first;
    }
    const QRect saved = QSettings(statusPath(), QSettings::IniFormat)
                            .value(QStringLiteral("window_status/2/windowGeometry"))
                            .toRect();
    // A null rectangle means that the key is missing, and the geometry checks below would then
    // compare against nothing that was saved.
    ASSERT_FALSE(saved.isNull());
    MainWindow& next = open();
    ASSERT_EQ(next.subWindows().size(), 1);
    VNWindBase* sub = next.subWindows().first();
    // Placed on the screen as the keeper places it, no smaller than a window may be.
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    // The expectation goes through the keeper's own function with the real screens, so the test
    // does not depend on the size of the display.
    const QRect expected = WindowStatusKeeper::fitOnScreen(saved, screens);
    EXPECT_EQ(sub->pos(), expected.topLeft());
    // expandedTo takes the larger value for each side: 500 x 400 with a minimum of 640 x 300 would
    // give 640 x 400.
    EXPECT_EQ(sub->size(), expected.size().expandedTo(sub->minimumSize()));
    EXPECT_FALSE(sub->isVisible()) << "restored windows appear with the main window";
    EXPECT_EQ(pageKeys(*sub), QStringList{QStringLiteral("Mainview")});
    EXPECT_EQ(pageKeys(next).count(QStringLiteral("Mainview")), 1);
    EXPECT_TRUE(MainWindow::s_bOpenPreview);
    next.showMaxReq();
    EXPECT_TRUE(sub->isVisible());
    // The sub-window has to go by hand here, as the first run's did.
    delete sub;
}

TEST_F(MainWindowTest, NoLivePageOrADeviceLoginLeavesTheStatusFileAlone)
{
    QFile file(statusPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A marker from an earlier run: if saving replaced the file's content, the key would be gone
    // and read as false.
    file.write("[previous]\nkept=1\n");
    file.close();
    // 0 is the local login, where only the missing live page prevents saving; 1 is the device
    // login.
    for (int login : {0, 1}) {
        Model_ServiceLocator::vn_nLoginType = login;
        MainWindow& w = open();
        // Index 3 is Local_Log, a page without live views.
        w.openSubWindow(3);
        w.saveWindowsStatus();
        window.reset();
        QSettings plain(statusPath(), QSettings::IniFormat);
        EXPECT_TRUE(plain.value(QStringLiteral("previous/kept")).toBool()) << login;
    }
}

TEST_F(MainWindowTest, EachSdkIsReleasedOnceWhoeverComesFirst)
{
    open();
    // The window is destroyed without being closed first, so the three releases come from its
    // destruction alone, in the order player, net, ONVIF.
    window.reset();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("releasePlayer"), QStringLiteral("releaseNet"),
                                  QStringLiteral("releaseOnvif")}));
    EXPECT_TRUE(s_global_init_lib);
    EXPECT_TRUE(s_global_onvif_init_lib);
    // Cleared so that the list shows only what the second window does, which must be nothing now
    // that both flags are true.
    steps.clear();
    open();
    window.reset();
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(MainWindowTest, TheDeleteScriptGetsTheProcessIdAndTheFolderThatStillHoldsFiles)
{
    faceFolder = folder.filePath(QStringLiteral("facePicChche"));
    ASSERT_TRUE(QDir().mkdir(faceFolder));
    // Opening for writing creates the file; even an empty one makes the folder count as holding
    // files.
    QFile picture(faceFolder + QStringLiteral("/1.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    open();
    window.reset();
    // The parentheses around the inner list keep the macro from splitting its arguments at the
    // commas between the braces.
    EXPECT_EQ(scripts, QList<QStringList>{(QStringList{QStringLiteral("/bin/sh"), QStringLiteral("/opt/client/delfile.sh"),
                                                       QStringLiteral("777"), faceFolder})});
}

TEST_F(MainWindowTest, ALogoutClosesWithoutAskingAndRelaunches)
{
    MainWindow& w = open();
    w.show();
    // Set before the close, as this flag is what makes the window skip the question.
    Model_ServiceLocator::s_simpleLogout = true;
    w.closeWindowRespone();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("stopAlarmTimer"), QStringLiteral("stopCheckedRecord"),
                                  QStringLiteral("saveStatus"), QStringLiteral("splash")}));
    splashClose();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(steps.contains(QStringLiteral("ask")));
    window.reset();
    // The script starts only when the window is destroyed, after the splash has closed it. The
    // whole list is compared, so a second script would fail the test as well.
    EXPECT_EQ(scripts, QList<QStringList>{(QStringList{QStringLiteral("/bin/sh"), QStringLiteral("/opt/client/v.sh"),
                                                       QStringLiteral("777"), QStringLiteral("vnclient"),
                                                       QStringLiteral("/opt/client")})});
}

TEST_F(MainWindowTest, ADeviceLoginClosesAtOnceWithoutStatusOrSplash)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    MainWindow& w = open();
    w.show();
    // Accepted on the first event, unlike a local login, whose close is refused until the splash
    // calls back. The database is stopped through the hook that does not wait.
    EXPECT_TRUE(closeWith(w));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("stopAlarmTimer"), QStringLiteral("logoutLoginDevice"),
                                  QStringLiteral("stopDatabaseNoWait"), QStringLiteral("stopFaceDisk")}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFile::exists(statusPath()));
}

}  // namespace

namespace {

// A live page that notes when it stops its streams.
class StreamingPage : public FakeLivePage
{
public:
    // The list is borrowed from the fixture and must outlive the page, which writes to it while
    // its window is being destroyed.
    StreamingPage(QWidget* parent, QStringList* steps) : FakeLivePage(parent), m_steps(steps) {}
    void stopAllForClose() override { *m_steps << QStringLiteral("stopPageStreams"); }

private:
    QStringList* m_steps;
};

}  // namespace

TEST_F(MainWindowTest, PagesStopTheirStreamsBeforeTheSdksAreReleased)
{
    // A run that ends without the closing splash still has playing pages when the window
    // goes: stopping their streams needs the SDKs.
    QStringList* log = &steps;
    // Registered before the page is opened, because the factory is used at the moment of creation.
    PageFactory::registerFactory(PageFactory::kLivePage,
                                 [log](QWidget* parent) { return new StreamingPage(parent, log); });
    open();
    window->openSubWindow(0, true);
    window.reset();
    // indexOf gives -1 for a missing step, and -1 would pass the comparison below, so the presence
    // of the step is checked first.
    ASSERT_TRUE(steps.contains(QStringLiteral("stopPageStreams"))) << steps.join(' ').toStdString();
    EXPECT_LT(steps.indexOf(QStringLiteral("stopPageStreams")), steps.indexOf(QStringLiteral("releasePlayer")));
}
