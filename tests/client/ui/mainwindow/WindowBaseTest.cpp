// The window base: adding pages (duplicates, the live-page limit and its window numbers),
// what pages are told when they are left, shown and closed, tab drags between windows and
// out of them, the size presets, locking and closing.
#include "WindowTestSupport.h"

#include "MimeData.h"
#include "VNAppSettings.h"
#include "VNPageHooks.h"
#include "VnPushButton.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDrag>
#include <QFrame>
#include <QMouseEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using wintest::WindowTest;

namespace {

// A page that plays video, recording what its window asks of it.
class RecordingPage : public QWidget, public VNPageHooks
{
public:
    // The key becomes the object name, which also starts every log entry, so a single list can
    // hold the calls of several pages in order.
    RecordingPage(const QString& key, QStringList* log) : m_log(log) { setObjectName(key); }

    // The bool is written as 0 or 1, so a live page being hidden logs "Mainview sound 1" and one
    // being shown logs "Mainview sound 0".
    void openOrCloseSoundForPageChange(bool hide) override
    {
        *m_log << QStringLiteral("%1 sound %2").arg(objectName()).arg(hide);
    }
    void openOrClosePreviewForPageChange(bool hide) override
    {
        *m_log << QStringLiteral("%1 preview %2").arg(objectName()).arg(hide);
    }
    void stopAllForClose() override { *m_log << QStringLiteral("%1 stop").arg(objectName()); }

private:
    // Not owned. The hooks append through this pointer, so the list has to exist whenever a page
    // can still be called.
    QStringList* m_log;
};

// Stands in for the lock screen, which lives above the window base.
class FakeLock : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Both counters are raised by the callbacks that the test's lock factory returns, not by this
    // class, so they count how often the window base ran each callback.
    int cleared = 0;
    int picOnly = 0;
signals:
    // The test emits both signals itself and watches the windows react, so it relies on the window
    // base having connected to them when it built the lock screen.
    void UnlockApp();
    void moveWindowRequest(QPoint point);
};

// Lists the window numbers from left to right, with an empty string for a tab that has none, such
// as the home tab.
QStringList tabNames(VNWindBase& window)
{
    QStringList names;
    for (int i = 0; i < window.titleBar()->count(); ++i) {
        names << window.titleBar()->tabAt(i)->windowIndexName();
    }
    return names;
}

// Finds a page's tab by the data stored with it and returns -1 when no tab holds it. Tests look
// the index up because a new tab can land in front of older ones.
int indexOfPage(VNWindBase& window, QWidget* page)
{
    TitleBar* bar = window.titleBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->getData(i) == wintest::dataOf(page)) {
            return i;
        }
    }
    return -1;
}

// Drops mime data on a window's title bar at x, as a drag that enters and is released there.
bool dropOn(VNWindBase& window, int x, const QMimeData* data)
{
    // Both events are sent synchronously and only borrow the mime data, so the caller may free it
    // as soon as this returns. The result tells whether the bar accepted the drop, not where the
    // page ended up.
    TitleBar* bar = window.titleBar();
    QDragEnterEvent enter(QPoint(x, 20), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &enter);
    QDropEvent drop(QPointF(x, 20), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drop);
    return drop.isAccepted();
}

// Starts the drag of a window's tab the way the title bar does (the drag starts queued).
void dragTabOut(VNWindBase& window, int index)
{
    // The signal only queues the drag; processEvents runs it, so the whole drag is over when this
    // returns. Callers install a drag runner first, which takes the place of the real, blocking
    // drag.
    emit window.titleBar()->tabLeave(index);
    QCoreApplication::processEvents();
}

} // namespace

using WindowBaseTest = WindowTest;

TEST_F(WindowBaseTest, AWindowIsItsOwnTopLevelWindowEvenWithAParent)
{
    // The expected flags are read back from a plain QFrame rather than written out, so the
    // comparison holds whatever Qt itself stores for a top-level window.
    QFrame reference;
    reference.setWindowFlags(Qt::Window);
    QWidget owner;
    // The cast gives both list elements one type, which the braced list needs to be deduced.
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &owner}) {
        VNWindBase window(parent, true);
        EXPECT_TRUE(window.isWindow());
        EXPECT_EQ(window.parentWidget(), parent);
        EXPECT_EQ(window.windowFlags(), reference.windowFlags());
        EXPECT_EQ(window.objectName(), QStringLiteral("BaseWindow"));
    }
}

TEST_F(WindowBaseTest, LivePagesGetTheLowestFreeNumberAndAFifthIsRefused)
{
    VNWindBase* main = makeMain();
    QWidget* first = wintest::page(QStringLiteral("Mainview"));
    main->addTab(first, QStringLiteral("live"));
    main->addTab(wintest::page(QStringLiteral("Mainview")), QStringLiteral("live"));
    // A new tab goes in directly after the home tab: the first live page gets "1", then the second
    // gets "2" and pushes it right, which gives "", "2", "1".
    EXPECT_EQ(tabNames(*main), (QStringList{"", "2", "1"}));

    main->closePage(first);
    // The list is still empty after two addTab calls and one close, so addTab does not register
    // pages in it. Tests that need a page on the list append it themselves.
    EXPECT_TRUE(VNWindBase::m_pPages.isEmpty());
    // Number 2 is still in use while closing the first page freed number 1, so the newcomer must
    // get 1 and not 3.
    main->addTab(wintest::page(QStringLiteral("Mainview")), QStringLiteral("live"));
    EXPECT_TRUE(tabNames(*main).contains(QStringLiteral("1")));
    main->addTab(wintest::page(QStringLiteral("Mainview")), QStringLiteral("live"));
    main->addTab(wintest::page(QStringLiteral("Mainview")), QStringLiteral("live"));
    EXPECT_TRUE(main->isBeyondPreViewNum());
    // The home page and four live pages.
    ASSERT_EQ(main->pageStack()->count(), 5);

    // A refused page stays with the caller, so the test keeps ownership until a window really
    // takes this one.
    std::unique_ptr<QWidget> fifth(wintest::page(QStringLiteral("Mainview")));
    main->addTab(fifth.get(), QStringLiteral("live"));
    EXPECT_EQ(main->pageStack()->count(), 5);
    EXPECT_TRUE(wintest::toastShows(LoadStringFromID(VNWindBase::kLivePageLimitTextId)));
    EXPECT_TRUE(wintest::toastLooksFailed());

    // Without the limit (a page that only moves) it is taken, with no number left for it.
    main->insertTab(1, fifth.get(), QString(), QString(), QStringLiteral("live"), false);
    EXPECT_EQ(main->pageStack()->count(), 6);
    EXPECT_TRUE(main->titleBar()->tabAt(1)->windowIndexName().isEmpty());
    // The page now sits in the main window's stack, which deletes it as its parent; the unique_ptr
    // must let go or the page would be deleted twice.
    fifth.release();
}

TEST_F(WindowBaseTest, AnOpenPageIsBroughtForwardWhereverItLies)
{
    VNWindBase* main = makeMain();
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    main->addTab(log, QStringLiteral("log"));
    main->addTab(wintest::page(QStringLiteral("File_Management")), QStringLiteral("files"));

    // A second object with the same key. The window shows the page it already has and does not
    // take this one, so the unique_ptr goes on owning it.
    std::unique_ptr<QWidget> again(wintest::page(QStringLiteral("Local_Log")));
    main->addTab(again.get(), QStringLiteral("log"));
    EXPECT_EQ(main->pageStack()->count(), 3);
    EXPECT_EQ(main->getCurrentWidget(), log);
    // The page stack and the title bar each keep a current entry, and both have to point at the
    // same page.
    EXPECT_EQ(main->titleBar()->getData(main->titleBar()->currentIndex()), wintest::dataOf(log));

    // In a sub-window: that window selects it, and the main window gets no second one.
    auto* sub = new VNWindBase(nullptr, true);
    sub->setSubWindowFlag();
    // The sub-window has to be on the main window's list, as the search for an open page goes from
    // the main window to the windows it knows.
    main->appendSubWindow(sub);
    QWidget* alarmConfig = wintest::page(QStringLiteral("Alarm_Config"));
    sub->insertTab(0, alarmConfig, QString(), QString(), QStringLiteral("alarm"), true);
    // With a second page in the sub-window, the alarm page is not current simply for being the
    // only one, so the check below can show that it was selected.
    sub->insertTab(0, wintest::page(QStringLiteral("Cruise_Setting")), QString(), QString(),
                   QStringLiteral("tours"), true);
    std::unique_ptr<QWidget> third(wintest::page(QStringLiteral("Alarm_Config")));
    main->addTab(third.get(), QStringLiteral("alarm"));
    // Still the home, log and file pages: the alarm page was found in the sub-window and not added
    // here.
    EXPECT_EQ(main->pageStack()->count(), 3);
    EXPECT_EQ(sub->getCurrentWidget(), alarmConfig);
}

TEST_F(WindowBaseTest, DeviceLoginKeepsOneLivePageWithoutNumber)
{
    // The login type is set before the window is built and decides the live-page rule: with 1, a
    // single live page is allowed and it carries no number.
    Model_ServiceLocator::vn_nLoginType = 1;
    VNWindBase* main = makeMain(false);
    QWidget* live = wintest::page(QStringLiteral("Mainview"));
    main->addTab(live, QStringLiteral("live"));
    // Another page is added between the two live ones, so that bringing the first live page
    // forward again is a change of tab.
    main->addTab(wintest::page(QStringLiteral("Remote_PlayBack")), QStringLiteral("playback"));
    std::unique_ptr<QWidget> second(wintest::page(QStringLiteral("Mainview")));
    main->addTab(second.get(), QStringLiteral("live"));

    // Only the two accepted pages are counted, so this window has no home page in its stack.
    EXPECT_EQ(main->pageStack()->count(), 2);
    EXPECT_EQ(main->getCurrentWidget(), live);
    EXPECT_EQ(tabNames(*main), (QStringList{"", ""}));
    // Refusing the second live page here does not come from the limit of four, which must still
    // report room.
    EXPECT_FALSE(main->isBeyondPreViewNum());
}

TEST_F(WindowBaseTest, PagesAreToldWhenTheyAreLeftShownAndClosed)
{
    VNWindBase* main = makeMain();
    QStringList log;
    auto* live = new RecordingPage(QStringLiteral("Mainview"), &log);
    auto* remote = new RecordingPage(QStringLiteral("Remote_PlayBack"), &log);
    auto* local = new RecordingPage(QStringLiteral("Local_PlayBack"), &log);
    auto* other = new RecordingPage(QStringLiteral("Local_Log"), &log);
    for (QWidget* page : {static_cast<QWidget*>(live), static_cast<QWidget*>(remote),
                          static_cast<QWidget*>(local), static_cast<QWidget*>(other)}) {
        main->addTab(page, page->objectName());
    }
    TitleBar* bar = main->titleBar();

    // One tab change and the exact calls it must cause, in order: first those to the page being
    // left, then those to the page being shown.
    struct Case
    {
        QWidget* from;
        QWidget* to;
        QStringList calls;
    };
    // For example, going from live to remote playback first silences the live page and hides its
    // preview, both with 1, and then calls the playback page's sound hook, also with 1. A page of
    // another kind, such as the log, is not called at all.
    const Case cases[] = {
        {other, live, {"Mainview preview 0", "Mainview sound 0"}},
        {live, remote, {"Mainview sound 1", "Mainview preview 1", "Remote_PlayBack sound 1"}},
        // Playback is stopped when it is left and again when it is shown.
        {remote, local, {"Remote_PlayBack sound 1", "Local_PlayBack sound 1"}},
        {local, other, {"Local_PlayBack sound 1"}},
    };
    for (const Case& c : cases) {
        bar->setCurrentIndex(indexOfPage(*main, c.from));
        // Selecting the starting page may trigger hooks of its own, so the log is emptied here and
        // holds only the calls of the change under test.
        log.clear();
        bar->setCurrentIndex(indexOfPage(*main, c.to));
        EXPECT_EQ(log, c.calls) << c.to->objectName().toStdString();
        EXPECT_EQ(main->getCurrentWidget(), c.to);
    }

    // Closing stops live and remote playback pages, then deletes them.
    for (RecordingPage* page : {live, remote, other}) {
        QPointer<QWidget> guard(page);
        // Registered by hand so that the check below can show that closePage takes the page off
        // the shared list.
        VNWindBase::m_pPages << page;
        log.clear();
        main->closePage(page);
        // The guard is read without running deferred deletes, so the page must already be gone
        // when closePage returns.
        EXPECT_TRUE(guard.isNull());
        EXPECT_FALSE(VNWindBase::m_pPages.contains(page));
        const bool stops = page != other;
        // The filter keeps the space before the word so that only whole "stop" entries count. Live
        // and remote playback must be stopped exactly once, the log page never.
        EXPECT_EQ(log.filter(QStringLiteral(" stop")).size(), stops ? 1 : 0);
    }
}

TEST_F(WindowBaseTest, ATabDroppedOutsideGetsAFramelessWindowAtThePointer)
{
    VNWindBase* main = makeMain();
    main->show();
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    main->addTab(log, QStringLiteral(":/log"), QStringLiteral(":/log_on"), QStringLiteral("log"));
    // The pointer position is injected, so the new window's corner does not depend on where the
    // real cursor is.
    VNWindBase::setCursorPosFn([] { return QPoint(300, 200); });
    // Answering IgnoreAction without dropping anywhere plays a drag that ends outside every
    // window.
    VNWindBase::setDragRunner([](QDrag&) { return Qt::IgnoreAction; });

    dragTabOut(*main, indexOfPage(*main, log));

    ASSERT_EQ(main->subWindows().size(), 1);
    VNWindBase* sub = main->subWindows().first();
    // The corner is the pointer position itself, and 800 by 600 is the size a torn-off window
    // starts with.
    EXPECT_EQ(sub->geometry(), QRect(300, 200, 800, 600));
    const Qt::WindowFlags flags = sub->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // Closing such a window also deletes it, so code that keeps a pointer to it has to expect it
    // to vanish.
    EXPECT_TRUE(sub->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->getCurrentWidget(), log);
    EXPECT_EQ(sub->titleBar()->count(), 1);
    // The icon and the text must travel with the page, because the old tab they came from no
    // longer exists.
    EXPECT_EQ(sub->titleBar()->getIconStr(0), QStringLiteral(":/log"));
    EXPECT_EQ(sub->titleBar()->getText(0), QStringLiteral("log"));
    EXPECT_EQ(main->pageStack()->indexOf(log), -1);
}

TEST_F(WindowBaseTest, APageNoWindowTookGetsAWindowWhateverTheDragAnswered)
{
    // Something that is none of our title bars may accept the drop; the page must not be
    // left without a window.
    VNWindBase* main = makeMain();
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    main->addTab(log, QStringLiteral("log"));
    // The runner claims a successful move although no title bar saw a drop. The window therefore
    // has to decide by whether the page was really taken, not by this answer.
    VNWindBase::setDragRunner([](QDrag&) { return Qt::MoveAction; });

    dragTabOut(*main, indexOfPage(*main, log));

    ASSERT_EQ(main->subWindows().size(), 1);
    EXPECT_EQ(main->subWindows().first()->getCurrentWidget(), log);
}

TEST_F(WindowBaseTest, ANewWindowStaysInsideTheScreenAndIsHiddenWithAHiddenMain)
{
    VNWindBase* main = makeMain();
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    main->addTab(log, QStringLiteral("log"));
    VNWindBase::setCursorPosFn([] { return QPoint(1919, 1079); });
    VNWindBase::setDragRunner([](QDrag&) { return Qt::IgnoreAction; });

    dragTabOut(*main, indexOfPage(*main, log));

    ASSERT_EQ(main->subWindows().size(), 1);
    VNWindBase* sub = main->subWindows().first();
    // The pointer is at (1919, 1079) and the window is pulled back by 3 pixels each way: 1919 - 3
    // = 1916 and 1079 - 3 = 1076.
    EXPECT_EQ(sub->pos(), QPoint(1916, 1076));
    // The main window was never shown in this test, so the new window must not appear on its own
    // either.
    EXPECT_FALSE(sub->isVisible());
}

TEST_F(WindowBaseTest, DroppingTheLastTabBackLandsAfterHomeAndClosesItsWindow)
{
    VNWindBase* main = makeMain();
    main->show();
    main->addTab(wintest::page(QStringLiteral("File_Management")), QStringLiteral("files"));
    auto* sub = new VNWindBase(nullptr, true);
    sub->setSubWindowFlag();
    main->appendSubWindow(sub);
    sub->show();
    // The sub-window is expected to delete itself once its last tab is gone, and the guard shows
    // that without touching freed memory.
    QPointer<VNWindBase> subGuard(sub);
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    sub->insertTab(0, log, QString(), QString(), QStringLiteral("log"), true);
    auto* other = new VNWindBase(nullptr, true);
    main->appendSubWindow(other);
    other->insertTab(0, wintest::page(QStringLiteral("Cruise_Setting")), QString(), QString(),
                     QStringLiteral("tours"), true);
    Qt::DropAction answered = Qt::IgnoreAction;
    // The runner captures locals by reference, which works because the drag runs and ends inside
    // dragTabOut, while they are still alive.
    VNWindBase::setDragRunner([&](QDrag& drag) {
        // x = 2 is at the very left of the bar, over the home tab, yet the page must land at index
        // 1, as nothing may go in front of home.
        const bool taken = dropOn(*main, 2, drag.mimeData());
        answered = taken ? Qt::MoveAction : Qt::IgnoreAction;
        // The same payload dropped again cannot take the page a second time.
        dropOn(*other, 2, drag.mimeData());
        return answered;
    });

    dragTabOut(*sub, 0);
    // The emptied window is deleted through the event loop rather than in the middle of its own
    // drag, so its deferred delete has to run before the guard is checked.
    wintest::runDeferredDeletes();

    EXPECT_EQ(answered, Qt::MoveAction);
    EXPECT_EQ(indexOfPage(*main, log), 1);
    EXPECT_EQ(main->getCurrentWidget(), log);
    // Ownership moved along with the page. Were it still a child of the old window, it would have
    // been deleted together with it.
    EXPECT_EQ(log->parentWidget(), main->pageStack());
    EXPECT_TRUE(subGuard.isNull());
    EXPECT_EQ(main->subWindows(), (QList<VNWindBase*>{other}));
    EXPECT_EQ(other->pageStack()->indexOf(log), -1);
}

TEST_F(WindowBaseTest, ForeignShortAndStalePayloadsAreRefused)
{
    VNWindBase* main = makeMain();
    main->show();
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    main->addTab(log, QStringLiteral("log"));
    const int tabsBefore = main->titleBar()->count();
    // Kept outside the runner because the same bytes are dropped once more after the drag has
    // ended.
    QByteArray liveBytes;
    QStringList refused;

    // Wraps bytes in the MimeData type used for payloads made in this process, so that the bytes
    // are the only thing wrong with them. The "foreign" case is the reverse: right bytes in a
    // plain QMimeData.
    auto ownPayload = [](const QByteArray& bytes) {
        auto* data = new MimeData<VNWindBase::VNTabDragData*>;
        data->setData(QLatin1String(VNWindBase::kDragMimeType), bytes);
        return std::unique_ptr<QMimeData>(data);
    };
    // By the time the runner is called the page has left the main window's stack, so finding it
    // missing after a drop means that the payload was refused.
    auto triesToPlace = [&](const char* what, const QMimeData* data) {
        dropOn(*main, 2, data);
        if (main->pageStack()->indexOf(log) < 0) {
            refused << QLatin1String(what);
        }
    };
    VNWindBase::setDragRunner([&](QDrag& drag) {
        liveBytes = drag.mimeData()->data(QLatin1String(VNWindBase::kDragMimeType));
        // The record's address from mime data this process did not make.
        QMimeData foreign;
        foreign.setData(QLatin1String(VNWindBase::kDragMimeType), liveBytes);
        triesToPlace("foreign", &foreign);
        // The temporary unique_ptr lives until the end of the full statement, so the payload is
        // valid during the drop. A payload is exactly 8 bytes long, and both 4 and 9 must be
        // refused.
        triesToPlace("short", ownPayload(liveBytes.left(4)).get());
        triesToPlace("long", ownPayload(liveBytes + QByteArray(1, '\0')).get());
        // The payload holds a record's address as a number. This value belongs to no record, so it
        // has to be refused by comparing it with the known ones; reading through it would crash.
        quintptr unknown = 0x10;
        triesToPlace("unknown",
                     ownPayload(QByteArray(reinterpret_cast<const char*>(&unknown), 8)).get());
        return Qt::IgnoreAction;
    });

    dragTabOut(*main, indexOfPage(*main, log));

    EXPECT_EQ(refused, (QStringList{"foreign", "short", "long", "unknown"}));
    // After four refused drops the page counts as taken by nobody and gets a window of its own, as
    // in any drag that ends outside.
    ASSERT_EQ(main->subWindows().size(), 1);
    EXPECT_EQ(main->subWindows().first()->getCurrentWidget(), log);
    EXPECT_EQ(main->titleBar()->count(), tabsBefore - 1);

    // Once its drag is over the record names nothing, and neither does a gone window's.
    dropOn(*main, 2, ownPayload(liveBytes).get());
    // These bytes were valid during the drag. The page now lives in its new window, and the old
    // payload must not pull it back out.
    EXPECT_EQ(main->pageStack()->indexOf(log), -1);
    auto* gone = new VNWindBase(nullptr, true);
    QWidget* files = wintest::page(QStringLiteral("File_Management"));
    gone->insertTab(0, files, QString(), QString(), QStringLiteral("files"), true);
    QByteArray goneBytes;
    // The earlier runner is replaced, since here the bytes only need to be captured for use after
    // their window is gone.
    VNWindBase::setDragRunner([&](QDrag& drag) {
        goneBytes = drag.mimeData()->data(QLatin1String(VNWindBase::kDragMimeType));
        return Qt::MoveAction;
    });
    dragTabOut(*gone, 0);
    delete gone;
    // Makes sure that the runner ran and that the payload has full length, so the drop below is
    // refused for its dead record and not for its size.
    ASSERT_EQ(goneBytes.size(), 8);
    dropOn(*main, 2, ownPayload(goneBytes).get());
    EXPECT_EQ(main->titleBar()->count(), tabsBefore - 1);
}

TEST_F(WindowBaseTest, SizePresetsCentreOnTheAvailableArea)
{
    struct Case
    {
        QRect area;
        int preset;
        QRect normal;
    };
    // The corner comes from the sizes alone. In the first case (1440 - 1024) / 2 = 208 and (877 -
    // 768) / 2 = 54, rounded down. Where the preset is larger than the area the corner stays at 0:
    // 700 - 768 would give -34, and 1057 - 1280 would give -111.
    const Case cases[] = {
        {QRect(0, 0, 1440, 877), 0, QRect(208, 54, 1024, 768)},
        {QRect(0, 0, 1024, 700), 0, QRect(0, 0, 1024, 768)},
        {QRect(100, 50, 1920, 1040), 1, QRect(320, 120, 1280, 800)},
        {QRect(0, 0, 1920, 1057), 2, QRect(0, 0, 1920, 1280)},
    };
    VNWindBase* main = makeMain();
    for (const Case& c : cases) {
        VNWindBase::setWindowAreaFn([&c](const QWidget*) { return c.area; });
        const QList<QAction*> actions = main->titleBar()->sizeActions();
        QSignalSpy triggered(actions.at(c.preset), &QAction::triggered);
        // Each round starts maximised, so that choosing a preset also has to end that state in
        // both the window and its title bar.
        emit main->maxWindowRequest();
        ASSERT_TRUE(main->isMaxWindow());
        actions.at(c.preset)->trigger();
        EXPECT_EQ(main->normalGeometry(), c.normal);
        EXPECT_EQ(main->geometry().topLeft(), c.normal.topLeft());
        EXPECT_FALSE(main->isMaxWindow());
        EXPECT_FALSE(main->titleBar()->isMaximized());
        // The presets exclude one another: the chosen action is ticked and the tick of the round
        // before must be gone.
        for (int i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions.at(i)->isChecked(), i == c.preset);
        }
    }
}

TEST_F(WindowBaseTest, LockingCoversEveryWindowAndASubWindowShowsOnlyThePicture)
{
    // Filled in the order the lock screens are built: index 0 belongs to the main window, index 1
    // to the sub-window.
    QList<FakeLock*> locks;
    // The factory hands the window base a widget and two callbacks, the first to clear the lock
    // screen and the second to reduce it to its picture. The counters show which window ran which.
    VNWindBase::setLockWindowFactory([&locks](QWidget* parent) {
        auto* lock = new FakeLock(parent);
        locks << lock;
        return VNWindBase::LockWindow{lock, [lock] { ++lock->cleared; },
                                      [lock] { ++lock->picOnly; }};
    });
    VNWindBase* main = makeMain();
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    main->addTab(log, QStringLiteral("log"));
    auto* sub = new VNWindBase(nullptr, true);
    sub->setSubWindowFlag();
    main->appendSubWindow(sub);
    QWidget* files = wintest::page(QStringLiteral("File_Management"));
    sub->insertTab(0, files, QString(), QString(), QStringLiteral("files"), true);
    // A sub-window can neither lock nor switch the user on its own.
    auto menuTexts = [](VNWindBase* window) {
        QStringList texts;
        for (QAction* action : window->titleBar()->userMenu()->actions()) {
            texts << action->text();
        }
        return texts;
    };
    const QStringList lockAndSwitch{LoadStringFromID(715), LoadStringFromID(277)};
    for (const QString& text : lockAndSwitch) {
        EXPECT_TRUE(menuTexts(main).contains(text));
        EXPECT_FALSE(menuTexts(sub).contains(text));
    }

    // The lock screens are built on the first lock.
    EXPECT_TRUE(locks.isEmpty());
    emit main->titleBar()->lockApp();
    // One lock screen for the main window and one for its sub-window, although only the main
    // window's title bar asked for the lock.
    ASSERT_EQ(locks.size(), 2);
    EXPECT_EQ(locks.at(0)->picOnly, 0);
    EXPECT_EQ(locks.at(1)->picOnly, 1);
    for (VNWindBase* window : {main, sub}) {
        // The lock screen takes the title bar's place in the header stack, and the current page is
        // disabled so that it takes no input while locked.
        EXPECT_EQ(window->headerStack()->currentWidget(), window->lockWindow());
        EXPECT_FALSE(window->getCurrentWidget()->isEnabled());
    }
    EXPECT_EQ(locks.at(0)->cleared, 1);
    EXPECT_EQ(locks.at(1)->cleared, 1);

    // Dragging the lock screen moves the window.
    const QPoint before = main->pos();
    // The signal carries an offset and not a position, so the window moves by (7, 3) from where it
    // stands.
    emit locks.at(0)->moveWindowRequest(QPoint(7, 3));
    EXPECT_EQ(main->pos(), before + QPoint(7, 3));

    // Unlocking on the main window's lock screen has to free the sub-window as well, which shows
    // only the picture.
    emit locks.at(0)->UnlockApp();
    for (VNWindBase* window : {main, sub}) {
        EXPECT_EQ(window->headerStack()->currentWidget(), window->titleBar());
        EXPECT_TRUE(window->getCurrentWidget()->isEnabled());
    }
}

TEST_F(WindowBaseTest, ClosingTheMainWindowAsksFirstAfterALocalLogin)
{
    struct Case
    {
        int login;
        int answer;
        bool asked;
        bool closes;
    };
    // A local login (0) asks first: answer 0 lets the close go on and -1 cancels it. With login
    // type 1 the dialog never runs, so the -1 in that case must have no effect.
    for (const Case& c : {Case{0, 0, true, true}, Case{0, -1, true, false}, Case{1, -1, false, true}}) {
        Model_ServiceLocator::vn_nLoginType = c.login;
        VNWindBase window(nullptr, false);
        bool asked = false;
        // Stands in for the modal dialog, which would otherwise block the test, and notes whether
        // it was asked for at all.
        VNWindBase::setDialogRunner([&](QDialog&) {
            asked = true;
            return c.answer;
        });
        QSignalSpy closing(&window, &VNWindBase::closeWindowRequest);
        QCloseEvent event;
        QCoreApplication::sendEvent(&window, &event);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(closing.size(), c.closes ? 1 : 0);
        // A cancelled close leaves the window as it was.
        EXPECT_EQ(event.isAccepted(), c.closes);
    }
}

TEST_F(WindowBaseTest, ClosingASubWindowDeletesItsPages)
{
    VNWindBase* main = makeMain();
    auto* sub = new VNWindBase(nullptr, true);
    sub->setSubWindowFlag();
    main->appendSubWindow(sub);
    QList<QPointer<QWidget>> pages;
    for (const char* key : {"Local_Log", "File_Management", "Mainview"}) {
        QWidget* page = wintest::page(QLatin1String(key));
        // The pages are put on the shared list by hand, so that closing the window has entries to
        // remove.
        VNWindBase::m_pPages << page;
        pages << page;
        sub->insertTab(0, page, QString(), QString(), QLatin1String(key), true);
    }
    QPointer<VNWindBase> guard(sub);
    sub->show();

    // Goes through the title bar's signal, the same way as its close button, instead of calling
    // close() directly.
    emit sub->titleBar()->closeRequest();
    // The window is deleted through the event loop, so the guards may be checked only after its
    // deferred deletes have run.
    wintest::runDeferredDeletes();

    for (const QPointer<QWidget>& page : pages) {
        EXPECT_TRUE(page.isNull());
    }
    EXPECT_TRUE(VNWindBase::m_pPages.isEmpty());
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(main->subWindows().isEmpty());
}

TEST_F(WindowBaseTest, AWindowDestroyedWithItsPagesTakesThemOffTheList)
{
    VNWindBase* main = makeMain();
    auto* sub = new VNWindBase(nullptr, true);
    main->appendSubWindow(sub);
    QWidget* log = wintest::page(QStringLiteral("Local_Log"));
    VNWindBase::m_pPages << log;
    sub->insertTab(0, log, QString(), QString(), QStringLiteral("log"), true);

    // Deleted outright, without the closing steps. The destructor alone has to take the pages off
    // the shared list and the window off its parent's list, or both would keep dangling pointers.
    delete sub;

    EXPECT_TRUE(VNWindBase::m_pPages.isEmpty());
    EXPECT_TRUE(main->subWindows().isEmpty());
}

TEST_F(WindowBaseTest, ClosingTheAlarmPageDocksThePanelBack)
{
    VNWindBase* main = makeMain();
    // A fixed size, because the expected dock rectangles below are worked out from 1200 by 800.
    main->resize(1200, 800);
    bool collapsed = true;
    // The injected function stands in for the alarm panel and reports whether it is collapsed,
    // which decides the height it is docked with.
    VNWindBase::setAlarmDockFn([&collapsed](QWidget*) { return collapsed; });
    QSignalSpy moved(main, &VNWindBase::moveAlarmBar);
    for (bool panelCollapsed : {true, false}) {
        collapsed = panelCollapsed;
        QWidget* dock = wintest::page(QStringLiteral("alarm"));
        main->insertTab(1, dock, QString(), QString(), LoadStringFromID(4), true);
        // Its tab has no close button; the bar's restore closes it.
        main->titleBar()->setCurrentIndex(indexOfPage(*main, dock));
        main->titleBar()->RestoreAlarm();
        // Unlike other pages, the panel is not deleted when its tab closes; it becomes a child of
        // the main window again.
        EXPECT_EQ(dock->parentWidget(), main);
        // Collapsed, the panel is 30 high and starts at 800 - 31 = 769, which leaves one pixel row
        // below it. Open, it is 230 high and starts at 570, reaching the bottom edge.
        EXPECT_EQ(dock->geometry(),
                  panelCollapsed ? QRect(0, 800 - 31, 1200, 30) : QRect(0, 800 - 230, 1200, 230));
        EXPECT_EQ(main->pageStack()->indexOf(dock), -1);
        // The panel outlives its tab, so each round removes its own before the next one is
        // inserted.
        delete dock;
    }
    EXPECT_EQ(moved.size(), 2);
}

TEST_F(WindowBaseTest, ClosingEveryTabStopsAtATabWithoutPage)
{
    VNWindBase* main = makeMain();
    main->addTab(wintest::page(QStringLiteral("Local_Log")), QStringLiteral("log"));
    // A tab whose value is no page of the window cannot be closed through it.
    QVariant notAPage(42);
    main->titleBar()->insertTab(1, QString(), QString(), QStringLiteral("odd"), notAPage, false,
                                QString());
    // The odd tab stands at index 1 and the log behind it. The log closes, but the odd tab never
    // goes away, so a loop that only waits for the tab count to shrink would not end.
    main->removeAllTab();
    EXPECT_EQ(main->pageStack()->count(), 1) << "only the home page is left";
    EXPECT_EQ(main->titleBar()->getText(1), QStringLiteral("odd"));
    // The home tab and the odd one, while the stack holds the home page alone: here tabs and pages
    // do not match in number.
    EXPECT_EQ(main->titleBar()->count(), 2);
}

TEST_F(WindowBaseTest, ClickingATabsCloseButtonEndsItsPage)
{
    VNWindBase* main = makeMain();
    main->show();
    QPointer<QWidget> log = wintest::page(QStringLiteral("Local_Log"));
    VNWindBase::m_pPages << log;
    main->addTab(log, QStringLiteral("log"));
    VNTab* tab = main->titleBar()->tabAt(1);
    // value(0) yields a null pointer when the tab has no such child, which the assertion below
    // turns into a clear failure instead of a crash.
    auto* closeButton = tab->findChildren<VnPushButton*>().value(0);
    ASSERT_NE(closeButton, nullptr);
    // Shown by hand, so that the click does not depend on the tab having revealed its button
    // first.
    closeButton->show();

    QTest::mouseClick(closeButton, Qt::LeftButton);

    // The page must be gone right after the click, since no deferred deletes are run here.
    EXPECT_TRUE(log.isNull());
    EXPECT_EQ(main->titleBar()->count(), 1);
    EXPECT_TRUE(VNWindBase::m_pPages.isEmpty());
}

namespace {

// A main window that records the services the title bar and the tabs ask of it.
class RecordingMain : public VNWindBase
{
public:
    // Built as a main window by passing false; the overrides only write down the call, so nothing
    // is opened or shut down during the test.
    RecordingMain() : VNWindBase(nullptr, false) {}
    QStringList calls;
    void openSubWindow(int kind, bool btn) override
    {
        calls << QStringLiteral("open %1 %2").arg(kind).arg(btn);
    }
    void closeWindowRespone() override { calls << QStringLiteral("shut down"); }
    void openLocalPlayer() override { calls << QStringLiteral("player"); }
};

} // namespace

TEST_F(WindowBaseTest, TabsAndTitleBarReachTheMainWindowsServices)
{
    RecordingMain main;
    // The static pointer is how a tab reaches the main window: the tab below has no parent it
    // could ask. It has to be set before the calls.
    VNWindBase::s_mainwindow = &main;
    Model_ServiceLocator::s_simpleLogout = false;
    VNTab tab(QString(), QString(), QStringLiteral("live"), nullptr, true, true);
    // Must end up in openSubWindow with kind 0 and false, logged as "open 0 0".
    tab.addPreviewWnd();
    main.titleBar()->OpenPlayer();
    // Logging out sets the simple-logout flag and then goes the ordinary way of shutting the main
    // window down, hence the last recorded call.
    main.titleBar()->logout();
    EXPECT_EQ(main.calls, (QStringList{"open 0 0", "player", "shut down"}));
    EXPECT_TRUE(Model_ServiceLocator::s_simpleLogout);
    Model_ServiceLocator::s_simpleLogout = false;
    // The window lives on this function's stack, so the static pointer is cleared before it can
    // dangle for later tests.
    VNWindBase::s_mainwindow = nullptr;
}

TEST_F(WindowBaseTest, HoverPictureEditionGivesLiveTabsNoNumber)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // The settings object is shared, so the flag is on only while the window is built and the tab
    // added, and goes back before the checks, where a failure can no longer leave it set.
    settings->m_bHoverPictures = true;
    VNWindBase* main = makeMain();
    main->addTab(wintest::page(QStringLiteral("Mainview")), QStringLiteral("live"));
    settings->m_bHoverPictures = false;
    VNTab* tab = main->titleBar()->tabAt(1);
    EXPECT_TRUE(tab->windowIndexName().isEmpty());
    // Without a number the tab also lacks the add function, which in numbered live tabs comes
    // together with it.
    EXPECT_FALSE(tab->addEnable());
}

TEST_F(WindowBaseTest, DraggingTheTitleBarMovesTheWindowUnlessMaximised)
{
    VNWindBase* main = makeMain();
    main->show();
    main->move(50, 40);
    TitleBar* bar = main->titleBar();
    // The local position is worked out from the global one at each call, because the bar moves
    // with its window and an old local position would no longer match the pointer.
    auto mouse = [bar](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
        QMouseEvent event(type, bar->mapFromGlobal(global), global, global, Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };
    mouse(QEvent::MouseButtonPress, QPoint(500, 20), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(510, 25), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(530, 35), Qt::LeftButton);
    // The pointer went 30 right and 15 down in all, from (500, 20) to (530, 35), so the window
    // goes from (50, 40) to (80, 55). The two moves check that the first step is not counted
    // twice.
    EXPECT_EQ(main->pos(), QPoint(80, 55));
    mouse(QEvent::MouseButtonRelease, QPoint(530, 35), Qt::NoButton);

    bar->showMinBtn(); // the bar now takes the window for maximised
    mouse(QEvent::MouseButtonPress, QPoint(500, 20), Qt::LeftButton);
    // 100 pixels to the right, which would be plain to see if a maximised window still followed
    // the drag.
    mouse(QEvent::MouseMove, QPoint(600, 20), Qt::LeftButton);
    EXPECT_EQ(main->pos(), QPoint(80, 55));
}

#include "WindowBaseTest.moc"
