// The page factory as the operator meets it: the home tab, one tab per page, live pages up
// to four with their window numbers, and the fixed pages of a device login.
#include "MainWindowFixture.h"

#include "PlaceholderPage.h"
#include "VNHomepage.h"
#include "XmlLanguage.h"

#include <QMouseEvent>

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

TEST_F(MainWindowTest, TheLockDisablesTheAlarmDockAndTheHomeButtons)
{
    MainWindow& w = open();
    auto* logButton = w.homePage()->findChild<QWidget*>(QStringLiteral("m_pBtnLocalLog"));
    ASSERT_NE(logButton, nullptr);
    auto press = [logButton] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(logButton, &event);
    };
    w.LockResponse();
    EXPECT_FALSE(w.alarmDock()->isEnabled());
    press();
    EXPECT_EQ(bar()->count(), 1);
    w.UnlockResponse();
    EXPECT_TRUE(w.alarmDock()->isEnabled());
    press();
    EXPECT_EQ(current()->objectName(), QStringLiteral("Local_Log"));
}

}  // namespace
