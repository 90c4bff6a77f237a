// The page factory as the operator meets it: the home tab, one tab per page, live pages up
// to four with their window numbers, and the fixed pages of a device login.
#include "MainWindowFixture.h"

#include "Dialog_Base.h"
#include "HomeToolButton.h"
#include "PlaceholderPage.h"
#include "VNHomepage.h"
#include "XmlLanguage.h"

#include <QMouseEvent>
#include <QPair>
#include <QSet>

namespace {

QStringList liveNames(TitleBar* bar)
{
    QStringList names;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->tabAt(i)->windowIndexName().isEmpty()) names << bar->tabAt(i)->windowIndexName();
    }
    return names;
}

TEST_F(MainWindowTest, ALocalLoginOpensOnTheHomeTab)
{
    MainWindow& w = open();
    ASSERT_NE(w.homePage(), nullptr);
    EXPECT_EQ(tabTexts(), QStringList{LoadStringFromID(MainWindow::kHomeTabTextId)});
    EXPECT_EQ(current(), w.homePage());
    EXPECT_FALSE(VNWindBase::m_pPages.contains(w.homePage()));
    EXPECT_EQ(VNWindBase::s_mainwindow, &w);
    EXPECT_NE(VNWindBase::Alarmdialog, nullptr);
    Model_ServiceLocator::setMainWnd(&w);

    // Nothing shared points at the window once it is gone.
    window.reset();
    EXPECT_EQ(VNWindBase::s_mainwindow, nullptr);
    EXPECT_EQ(VNWindBase::Alarmdialog, nullptr);
    EXPECT_EQ(Model_ServiceLocator::m_hMainWnd, nullptr);
}

TEST_F(MainWindowTest, EachIndexOpensItsPageOnceWithItsKeyIconAndText)
{
    MainWindow& w = open();
    for (int index = 0; index < PageFactory::kPageCount; ++index) {
        SCOPED_TRACE(index);
        const QString key = PageFactory::keyOf(index);
        w.openSubWindow(index);
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->objectName(), key);
        const int tab = bar()->currentIndex();
        EXPECT_EQ(bar()->getText(tab), PageFactory::textOf(key));
        EXPECT_TRUE(bar()->getIconStr(tab).contains(PageFactory::iconOf(key))) << bar()->getIconStr(tab).toStdString();
        EXPECT_TRUE(VNWindBase::m_pPages.contains(current()));

        // Asked again, from another tab: the same page comes forward.
        QWidget* page = current();
        bar()->setCurrentIndex(0);
        const int tabs = bar()->count();
        w.openSubWindow(index);
        EXPECT_EQ(bar()->count(), tabs);
        EXPECT_EQ(current(), page);
    }
    EXPECT_EQ(bar()->count(), 1 + PageFactory::kPageCount);
    // Only the pages without a registered factory are placeholders.
    int placeholders = 0;
    for (QWidget* page : VNWindBase::m_pPages) placeholders += qobject_cast<PlaceholderPage*>(page) != nullptr;
    EXPECT_EQ(placeholders, PageFactory::kPageCount - 2);
}

// A page built elsewhere and then moved into the stack would be styled twice, whole.
TEST_F(MainWindowTest, APageIsBuiltInsideThePageStackThatShowsIt)
{
    QWidget* builtIn = nullptr;
    PageFactory::registerFactory(PageFactory::kLivePage, [&builtIn](QWidget* parent) {
        builtIn = parent;
        return new FakeLivePage(parent);
    });
    MainWindow& w = open();
    w.openSubWindow(0, true);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->objectName(), PageFactory::keyOf(PageFactory::kLivePage));
    EXPECT_EQ(builtIn, w.pageStack());
    EXPECT_TRUE(VNWindBase::m_pPages.contains(current()));
}

TEST_F(MainWindowTest, IndexesOutsideTheTableDoNothing)
{
    MainWindow& w = open();
    w.openSubWindow(3);
    for (int index : {19, -1, 1000}) {
        w.openSubWindow(index, true);
        w.openSubWindow(index, false);
    }
    EXPECT_EQ(bar()->count(), 2);
    EXPECT_EQ(current()->objectName(), QStringLiteral("Local_Log"));
}

TEST_F(MainWindowTest, LivePagesAreNumberedUpToFourAndANumberIsReused)
{
    MainWindow& w = open();
    w.openSubWindow(0, true);
    QWidget* first = current();
    // The home page's button brings the open live page forward.
    bar()->setCurrentIndex(0);
    w.openSubWindow(0, true);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(liveNames(bar()), QStringList{QStringLiteral("1")});

    // The tab's own add action opens further live pages, up to four.
    for (int i = 0; i < 4; ++i) w.openSubWindow(0, false);
    EXPECT_EQ(liveNames(bar()).size(), 4);
    EXPECT_EQ(pageKeys(w).count(QStringLiteral("Mainview")), 4);
    EXPECT_EQ(current(), first) << "a fifth asks for the first live page instead";

    w.closePage(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pageKeys(w).count(QStringLiteral("Mainview")), 3);
    EXPECT_FALSE(liveNames(bar()).contains(QStringLiteral("1")));
    w.openSubWindow(0, false);
    EXPECT_TRUE(liveNames(bar()).contains(QStringLiteral("1")));
    EXPECT_EQ(VNWindBase::m_pPages.size(), 4);
}

TEST_F(MainWindowTest, ARefusedPageIsNotListedAsOpen)
{
    MainWindow& w = open();
    for (int i = 0; i < 4; ++i) w.openSubWindow(0, false);
    ASSERT_EQ(VNWindBase::m_pPages.size(), 4);
    // Past the factory's own check, the window still refuses a fifth live page.
    auto* fifth = new FakeLivePage(&w);
    QPointer<QWidget> guard(fifth);
    MainWindow::openPage(fifth, QStringLiteral("Mainview"), PageFactory::iconOf(QStringLiteral("Mainview")),
                         PageFactory::selectedIconOf(QStringLiteral("Mainview")), QStringLiteral("live"));
    EXPECT_EQ(VNWindBase::m_pPages.size(), 4);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(MainWindowTest, APageInASubWindowIsSelectedThereWithoutANewTab)
{
    MainWindow& w = open();
    auto* sub = new VNWindBase(nullptr, true);
    sub->setSubWindowFlag();
    w.appendSubWindow(sub);
    QWidget* log = PageFactory::create(QStringLiteral("Local_Log"), sub);
    MainWindow::openPage(log, QStringLiteral("Local_Log"), PageFactory::iconOf(QStringLiteral("Local_Log")),
                         PageFactory::selectedIconOf(QStringLiteral("Local_Log")), QStringLiteral("log"));
    sub->openSubWindow(9, true);  // the base opens nothing: sub-windows have no factory
    MainWindow::openPage(PageFactory::create(QStringLiteral("File_Management"), sub), QStringLiteral("File_Management"),
                         PageFactory::iconOf(QStringLiteral("File_Management")),
                         PageFactory::selectedIconOf(QStringLiteral("File_Management")), QStringLiteral("files"));
    ASSERT_EQ(sub->getCurrentWidget()->objectName(), QStringLiteral("File_Management"));

    w.openSubWindow(3);
    EXPECT_EQ(sub->getCurrentWidget(), log);
    EXPECT_EQ(sub->titleBar()->getText(sub->titleBar()->currentIndex()), QStringLiteral("log"));
    EXPECT_EQ(bar()->count(), 1);
    EXPECT_EQ(current(), w.homePage());
    delete sub;
}

TEST_F(MainWindowTest, ControlBarsStayClearOfTheOpenAlarmListAndTheFacePanel)
{
    MainWindow& w = open();
    w.resize(1920, 1080);
    w.show();
    // Limit: 1080 - 30 (status bar) - 230 = 820.
    struct Case {
        const char* name;
        bool alarmListOpen;
        int faceX;  // -1: the home page is current
        int y, x, height;
        bool shown;
    };
    const Case cases[] = {
        {"above the open list", true, -1, 600, 0, 200, true},
        {"reaching into the open list", true, -1, 700, 0, 200, false},
        {"ending on the limit", true, -1, 620, 0, 200, false},
        {"starting below the limit", true, -1, 900, 0, 10, false},
        {"anywhere while the list is collapsed", false, -1, 1000, 0, 200, true},
        {"a live page without face panel", false, 0, 100, 1500, 100, true},
        {"left of the face panel", false, 1500, 100, 1400, 100, true},
        {"right of the face panel", false, 1500, 100, 1600, 100, false},
        {"at the face panel", false, 1500, 100, 1500, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.btnHideClicked(!c.alarmListOpen);
        if (c.faceX >= 0) {
            w.openSubWindow(0, true);
            static_cast<FakeLivePage*>(current())->faceX = c.faceX;
        } else {
            bar()->setCurrentIndex(0);
        }
        bool shown = false;
        QMetaObject::invokeMethod(&w, "isCtrBarShow", Qt::DirectConnection, Q_RETURN_ARG(bool, shown),
                                  Q_ARG(int, c.y), Q_ARG(int, c.x), Q_ARG(int, c.height));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MainWindowTest, TheLocalPlayerOpensOnlyForANamedFileWhileItIsClosed)
{
    open();
    Dialog_Base* player = MainWindow::localPlayer();
    ASSERT_NE(player, nullptr);
    player->hide();
    MainWindow::openVideo(QString());
    EXPECT_TRUE(player->isHidden());
    MainWindow::openVideo(QStringLiteral("/records/1.mp4"));
    EXPECT_FALSE(player->isHidden());
    MainWindow::openVideo(QStringLiteral("/records/2.mp4"));
    EXPECT_FALSE(player->isHidden());
    player->hide();
}

TEST_F(MainWindowTest, ADeviceLoginShowsTheDevicesFixedPagesWithoutHomeTab)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    MainWindow& w = open();
    EXPECT_EQ(w.homePage(), nullptr);
    // No device parameters: no SD card, so no playback page.
    EXPECT_EQ(pageKeys(w), (QStringList{QStringLiteral("Mainview"), QStringLiteral("System_Config"),
                                        QStringLiteral("Remote_Setting")}));
    // Each page goes in right after the first tab, the live page.
    EXPECT_EQ(tabTexts(), (QStringList{LoadStringFromID(132), LoadStringFromID(219), LoadStringFromID(279)}));
    EXPECT_EQ(bar()->currentIndex(), 0);
    EXPECT_EQ(current()->objectName(), QStringLiteral("Mainview"));
    EXPECT_TRUE(liveNames(bar()).isEmpty());
}

// The home page builds its tiles when the window first shows it: the page keeps the place the
// page stack gives it, and the tiles are shown inside it at once, before the first paint.
TEST_F(MainWindowTest, TheHomeTilesShowInsideThePageWhenTheWindowFirstShows)
{
    MainWindow& w = open();
    w.show();
    VNHomepage* home = w.homePage();
    ASSERT_EQ(current(), home);
    EXPECT_EQ(home->geometry(), w.pageStack()->contentsRect());
    QSet<QPair<int, int>> places;
    int shown = 0;
    for (HomeToolButton* tile : home->findChildren<HomeToolButton*>()) {
        if (tile->isHidden()) continue;
        SCOPED_TRACE(tile->objectName().toStdString());
        ++shown;
        EXPECT_TRUE(tile->isVisible());
        const QRect onPage(tile->mapTo(home, QPoint()), tile->size());
        EXPECT_TRUE(home->rect().contains(onPage)) << "at " << onPage.x() << "," << onPage.y();
        places.insert({onPage.x(), onPage.y()});
    }
    EXPECT_EQ(shown, 16);
    EXPECT_EQ(places.size(), shown) << "tiles placed on one another";
}

// The title bar's lock silences the dock and the home buttons, and the unlock frees them,
// whether it comes while the home page is shown or before the page (and so its buttons) was
// ever shown.
TEST_F(MainWindowTest, TheLockDisablesTheAlarmDockAndTheHomeButtons)
{
    for (const bool lockedBeforeShown : {false, true}) {
        SCOPED_TRACE(lockedBeforeShown ? "locked before the home page showed" : "locked on the shown home page");
        MainWindow& w = open();
        if (lockedBeforeShown) emit bar()->lockApp();
        w.show();
        ASSERT_EQ(current(), w.homePage());
        auto* logButton = w.homePage()->findChild<QWidget*>(QStringLiteral("m_pBtnLocalLog"));
        ASSERT_NE(logButton, nullptr);
        EXPECT_TRUE(logButton->isVisible());
        auto press = [logButton] {
            QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(logButton, &event);
        };
        if (!lockedBeforeShown) emit bar()->lockApp();
        EXPECT_EQ(w.headerStack()->currentWidget(), w.lockWindow());
        EXPECT_FALSE(w.alarmDock()->isEnabled());
        press();
        EXPECT_EQ(bar()->count(), 1);
        w.UnlockResponse();
        EXPECT_TRUE(w.alarmDock()->isEnabled());
        press();
        EXPECT_EQ(current()->objectName(), QStringLiteral("Local_Log"));
    }
}

}  // namespace

namespace {

// A live page that notes its restore in a shared list.
class NotingLivePage : public FakeLivePage
{
public:
    NotingLivePage(QWidget* parent, QStringList* steps) : FakeLivePage(parent), m_steps(steps) {}
    void restoreLastStatus(MainViewStatus& status) override
    {
        *m_steps << QStringLiteral("restore");
        FakeLivePage::restoreLastStatus(status);
    }

private:
    QStringList* m_steps;
};

TEST_F(MainWindowTest, CustomLayoutsAreReadOnceBeforeTheLivePagesRestore)
{
    MainWindow& first = open();
    first.openSubWindow(0, true);
    first.saveWindowsStatus();
    window.reset();

    QStringList order;
    PageFactory::registerFactory(PageFactory::kLivePage,
                                 [&order](QWidget* parent) { return new NotingLivePage(parent, &order); });
    MainWindow::setCustomLayoutImport([&order] { order << QStringLiteral("import"); });
    open();
    MainWindow::setCustomLayoutImport(nullptr);
    EXPECT_EQ(order, (QStringList{QStringLiteral("import"), QStringLiteral("restore")}));
}

}  // namespace
