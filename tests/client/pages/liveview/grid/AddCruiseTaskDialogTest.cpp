// The view editor dialog: loading a view (also one naming a layout or windows that do not
// exist), the checks of a save in tour and view mode and what a save hands out, the layout
// picked for a request, the layout menu, cancel with and without changes, names that cannot
// be typed, and a channel dragged from its tree into a window.
#include "ViewEditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AddCruiseTaskDialog.h"
#include "CruiseTaskTree.h"
#include "VNVideoScreenLayoutMenu.h"
#include "VNView.h"
#include "Widget_ConfirmBox.h"
#include "vnTreeItem.h"
#include "vnTreeModelProxy.h"

namespace gridtest {
namespace {

// Only the id and the stream type are set; whatever else ViewChInfo holds stays as its constructor
// leaves it.
ViewChInfo info(quint64 id, quint64 stream)
{
    ViewChInfo out;
    out.m_nChID = id;
    out.m_nStreamType = stream;
    return out;
}

class AddCruiseTaskDialogTest : public ViewEditorTest
{
protected:
    // The dialog works on the address of view, so a test fills view before calling this and can
    // read back from it what a save wrote.
    void open(bool viewMode)
    {
        // sigInform carries a vnTreeItem pointer, and QSignalSpy keeps arguments as QVariant,
        // which needs the type registered.
        qRegisterMetaType<vnTreeItem*>();
        // In tests that open repeatedly, the new dialog is built before the assignment destroys
        // the old one, so two dialogs briefly share one view.
        dialog = std::make_unique<AddCruiseTaskDialog>(&view);
        if (viewMode) {
            // Despite its name this call selects view mode; without it the dialog stays in tour
            // mode, where the interval is shown and checked.
            dialog->setisCruiset();
        }
        dialog->show();
        Spin();
    }

    // Gives the channel id bound to each of the first n windows, with 0 for an empty one: channel
    // 10 in the second of four windows reads {0, 10, 0, 0}.
    QList<quint64> dialogWindows(int n)
    {
        QList<quint64> out;
        for (int i = 0; i < n; ++i) {
            VNViewScreen* grid = dialog->m_pViewScreen;
            // The index is checked first, so asking for more windows than the grid has reads as
            // empty windows instead of running past the list.
            vnChannelData* bound = i < grid->m_frames.size() ? grid->m_frames[i]->channel() : nullptr;
            out << (bound != nullptr ? bound->m_nID : 0);
        }
        return out;
    }

    int shownWindows()
    {
        int n = 0;
        // Counts by isHidden() and not isVisible(), so the result depends on each frame's own
        // state and not on whether the dialog around it is on screen.
        for (VNViewFrame* frame : dialog->m_pViewScreen->m_frames) n += frame->isHidden() ? 0 : 1;
        return n;
    }

    void TearDown() override
    {
        // The dialog goes first, so it is already gone when the base fixture takes down what it
        // set up.
        dialog.reset();
        ViewEditorTest::TearDown();
    }

    // How the dialog asked its frame to end: the calls, the last result and object.
    struct Done {
        int count = 0;
        // Starts at a result that no test here expects, so a value that was never filled in cannot
        // pass for a finished or cancelled dialog.
        ResultType result = kResultConfirmed;
        QObject* object = nullptr;
    };
    // The lambda keeps a reference to done, so that object has to exist whenever the dialog emits.
    // Calling this twice on one dialog would count every request twice.
    void watchDone(Done& done)
    {
        QObject::connect(dialog.get(), &Widget_DialogBase::doneRequest, [&done](ResultType r, QObject* o) {
            ++done.count;
            done.result = r;
            done.object = o;
        });
    }

    // Declared before the dialog, so it is destroyed after it and the dialog's pointer to it stays
    // valid.
    VNView view;
    std::unique_ptr<AddCruiseTaskDialog> dialog;
};

TEST_F(AddCruiseTaskDialogTest, LoadsTheViewAndSkipsWhatNoLongerExists)
{
    view.m_strName = QStringLiteral("Hall");
    view.m_nTime = 30;
    view.m_nLayoutIndex = 2;
    // Windows 1 and 5 name one channel: the later window keeps it.
    view.m_chMap = {{0, info(10, 0)}, {2, info(11, 2)}, {3, info(999, 1)}, {-1, info(12, 1)}, {9, info(13, 1)},
                    {1, info(14, 1)}, {5, info(14, 0)}};
    // Three of the seven entries find no place: channel 999 is not in the tree, and windows -1 and
    // 9 lie outside the six windows of layout 2.
    open(false);
    EXPECT_EQ(dialog->m_pEditName->text(), QStringLiteral("Hall"));
    EXPECT_EQ(dialog->m_pEditTime->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->m_nLayoutIndex, 2);
    EXPECT_EQ(shownWindows(), 6);
    EXPECT_EQ(dialogWindows(6), (QList<quint64>{10, 0, 11, 0, 0, 14}));
    // Loading puts the stored stream type on the channel object in the tree. Channel 14 is stored
    // with stream 1 for window 1 and 0 for window 5, and ends with 0, the value of the window that
    // keeps it.
    EXPECT_EQ(ch(11)->m_nStreamType, 2u);
    EXPECT_EQ(ch(14)->m_nStreamType, 0u);
    EXPECT_EQ(ch(10)->m_nStreamType, 0u);
}

TEST_F(AddCruiseTaskDialogTest, AStoredLayoutOutsideTheListOpensTheFourWindowLayout)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit an int; the
    // plain literal would give the list a second type and it would not compile.
    for (int stored : {-1, 25, 1000, -2147483647 - 1}) {
        view.m_nLayoutIndex = stored;
        view.m_chMap = {{1, info(10, 1)}};
        open(true);
        // Only the layout falls back, to index 1; the stored channel is still loaded into its
        // window 1.
        EXPECT_EQ(dialog->m_nLayoutIndex, 1) << stored;
        EXPECT_EQ(shownWindows(), 4) << stored;
        EXPECT_EQ(dialogWindows(4), (QList<quint64>{0, 10, 0, 0})) << stored;
    }
}

TEST_F(AddCruiseTaskDialogTest, TourModeSaveChecksNameAndTime)
{
    // Each refused row has one thing wrong, so the expected toast can come from that check alone.
    // The last row passes them all.
    const struct {
        const char* name;
        const char* time;
        QString toast; // empty: saved
    } cases[] = {
        {"", "10", T(550)},
        {"Taken", "10", T(286)},
        {"Step", "", T(551)},
        {"Step", "0", QStringLiteral("Please enter an interval of not less than 1 second!")},
        {"Step", "3", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + QByteArray(" ") + c.time).constData());
        view.m_strName = QStringLiteral("Taken");
        view.m_nTime = 10;
        open(false);
        // A listed name is refused in tour mode even when it is the view's own: here view is
        // itself called "Taken". View mode differs and lets a view keep its name.
        dialog->setTaskNames({QStringLiteral("Taken")});
        dialog->m_pEditName->setText(QString::fromLatin1(c.name));
        dialog->m_pEditTime->setText(QString::fromLatin1(c.time));
        Done done;
        watchDone(done);
        markToast();
        dialog->m_pBtnSave->click();
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(done.count, 0);
            // A refused save neither ends the dialog nor writes the typed name into the view.
            EXPECT_EQ(view.m_strName, QStringLiteral("Taken"));
            continue;
        }
        ASSERT_EQ(done.count, 1);
        EXPECT_EQ(done.result, kResultFinished);
        // The object handed out is the very view given to the constructor, already holding the new
        // name and interval.
        EXPECT_EQ(done.object, &view);
        EXPECT_EQ(view.m_strName, QStringLiteral("Step"));
        EXPECT_EQ(view.m_nTime, 3);
    }
}

TEST_F(AddCruiseTaskDialogTest, ViewModeSaveHandsOutTheNodeAndRefusesOtherNodesNames)
{
    auto taken = [](const char* name) {
        auto record = QSharedPointer<TreeNameInfo>::create();
        record->m_strName = QString::fromLatin1(name);
        return record;
    };
    // "Lobby" is in the list of used names but passes for the view that already bears it, while
    // "Floor" belongs to another node. The expected operation follows the old name: 1 when it was
    // empty, 3 when there was one, whether or not the name changes.
    const struct {
        const char* own;  // the view's name before the edit
        const char* name; // typed
        int toast;        // 0: saved
        int operation;
    } cases[] = {
        {"", "Floor", 1373, 0},
        {"", "", 550, 0},
        {"", "Hall", 0, 1},
        {"Lobby", "Lobby", 0, 3},
        {"Lobby", "Hall", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.own + QByteArray(" -> ") + c.name).constData());
        view.m_strName = QString::fromLatin1(c.own);
        view.m_nLayoutIndex = 1;
        view.m_chMap.clear();
        view.m_nameList = {taken("Floor"), taken("Lobby")};
        open(true);
        EXPECT_TRUE(dialog->m_pEditTime->isHidden());
        dialog->m_pEditName->setText(QString::fromLatin1(c.name));
        // Layout and channel are changed after loading, so the checks below can only pass with the
        // edited state: the view was loaded with layout 1 and no channels. Layout 10 has sixteen
        // windows, so window 2 exists in it.
        dialog->switchScreenLayout(10);
        dialog->m_pViewScreen->setChInofs({{ch(12), 2}});
        QSignalSpy informed(dialog.get(), &AddCruiseTaskDialog::sigInform);
        Done done;
        watchDone(done);
        markToast();
        dialog->m_pBtnSave->click();
        if (c.toast != 0) {
            EXPECT_EQ(toastText(), T(c.toast));
            EXPECT_EQ(informed.size(), 0);
            EXPECT_EQ(done.count, 0);
            continue;
        }
        ASSERT_EQ(informed.size(), 1);
        // The spy records only the pointer, so the test takes the node over here and frees it at
        // the end of the round.
        std::unique_ptr<vnTreeItem> node(informed.last().at(0).value<vnTreeItem*>());
        EXPECT_EQ(informed.last().at(1).toInt(), c.operation);
        EXPECT_EQ(node->m_strName, QString::fromLatin1(c.name));
        EXPECT_EQ(node->m_nLayoutIndex, 10);
        // Only windows with a channel get an entry. The check must stop the test on failure,
        // because value(2) on a missing key would quietly return a default.
        ASSERT_EQ(node->m_chMap.keys(), (QList<qint64>{2}));
        EXPECT_EQ(node->m_chMap.value(2).m_nChID, 12u);
        ASSERT_EQ(done.count, 1);
        EXPECT_EQ(view.m_nLayoutIndex, 10);
        EXPECT_EQ(view.m_chMap.value(2).m_nChID, 12u);
    }
}

TEST_F(AddCruiseTaskDialogTest, ALayoutRequestTakesTheSmallestPresetWithEnoughWindows)
{
    view.m_nLayoutIndex = 0;
    open(true);
    const struct {
        int windows;
        int layout;
    } cases[] = {{1, 0}, {4, 1}, {5, 2}, {10, 5}, {64, 16}, {65, 17}, {500, 17}};
    // The layout carries over from one row to the next. Five windows do not fit the four of layout
    // 1, so layout 2 with six is taken; 64 fits layout 16 exactly, and anything above ends at
    // layout 17.
    for (const auto& c : cases) {
        emit dialog->m_pViewScreen->ChangeScreenLayoutRequest(c.windows);
        EXPECT_EQ(dialog->m_nLayoutIndex, c.layout) << c.windows;
        // The demand is capped at 64, since a request for 500 windows cannot be met by the largest
        // preset picked.
        EXPECT_GE(shownWindows(), std::min(c.windows, 64)) << c.windows;
    }
    // A dropped group larger than the grid brings a layout that shows all of it.
    dialog->switchScreenLayout(1);
    dialog->m_pViewScreen->setSelectedFrame(nullptr);
    // The grid has four windows at this point, so the layout has to grow from index 1 to index 2
    // for the group's six channels.
    dialog->m_pViewScreen->openGroupRequest(tree->getGroupByGrpID(kSix));
    EXPECT_EQ(dialog->m_nLayoutIndex, 2);
    EXPECT_EQ(shownWindows(), 6);
}

TEST_F(AddCruiseTaskDialogTest, TheLayoutMenuOffersEveryPresetBelowTheButtonAndSwitchesTheGrid)
{
    open(true);
    dialog->m_pBtnLayout->click();
    VNVideoScreenLayoutMenu* menu = dialog->m_pLayoutMenu;
    ASSERT_TRUE(menu->isVisible());
    // pos() is relative to the frame that holds the button, so that frame does the mapping; the
    // menu's geometry is compared in screen coordinates.
    const QPoint button = dialog->m_pFramCtr->mapToGlobal(dialog->m_pBtnLayout->pos());
    EXPECT_EQ(menu->geometry().topLeft(), button + QPoint(-200, 48));
    EXPECT_EQ(menu->geometry().size(), QSize(290, 296));
    for (int i = 0; i < VNVideoScreenLayoutMenu::kPickableLayouts; ++i) {
        EXPECT_TRUE(!menu->presetButton(i)->isHidden()) << i;
    }
    menu->presetButton(10)->click();
    menu->hide();
    EXPECT_EQ(dialog->m_nLayoutIndex, 10);
    EXPECT_EQ(shownWindows(), 16);
}

// Answers the confirm box the cancel button brings, if one comes.
struct Answer {
    // Must be created before the click on cancel. The confirm box runs its own event loop inside
    // that click, and the timer queued here fires in that loop and answers it; otherwise the click
    // would never return.
    explicit Answer(bool yes)
    {
        QTimer::singleShot(0, [this, yes] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = modal != nullptr ? modal->findChild<Widget_ConfirmBox*>() : nullptr;
            if (box == nullptr) return;
            asked = true;
            // Emits the box's own end signal, so the answer does not depend on its buttons or
            // their texts.
            emit box->doneRequest(yes ? kResultConfirmed : kResultCancelled, nullptr);
        });
    }
    bool asked = false;
};

TEST_F(AddCruiseTaskDialogTest, CancelAsksOnlyWhenSomethingChanged)
{
    view.m_strName = QStringLiteral("Hall");
    view.m_nTime = 10;
    view.m_nLayoutIndex = 1;
    view.m_chMap = {{0, info(10, 1)}};
    // Moving a channel to another window does not count as a change, while a different stream on
    // the same channel does. Every edit runs on a freshly opened dialog.
    const struct {
        const char* what;
        std::function<void(AddCruiseTaskDialog*)> edit;
        bool asks;
    } cases[] = {
        {"nothing", [](AddCruiseTaskDialog*) {}, false},
        {"the channel moved to another window",
         [](AddCruiseTaskDialog* d) { d->m_pViewScreen->doSwitchViewFrame(d->m_pViewScreen->m_frames[0], d->m_pViewScreen->m_frames[3]); },
         false},
        {"the name", [](AddCruiseTaskDialog* d) { d->m_pEditName->setText(QStringLiteral("Hal")); }, true},
        {"the layout", [](AddCruiseTaskDialog* d) { d->switchScreenLayout(2); }, true},
        {"the stream", [](AddCruiseTaskDialog* d) {
             // Window 0 holds channel 10, loaded with stream 1; it is selected first so that the
             // main stream click has that channel to act on.
             d->m_pViewScreen->setSelectedFrame(d->m_pViewScreen->m_frames[0]);
             d->m_pViewScreen->OnMainStreamClick();
         }, true},
    };
    for (const auto& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE((c.what + QByteArray(yes ? " yes" : " no")).constData());
            open(false);
            c.edit(dialog.get());
            Done done;
        watchDone(done);
            Answer answer(yes);
            dialog->m_pBtnCancel->click();
            EXPECT_EQ(answer.asked, c.asks);
            // Reads as (!asks || yes) ? 1 : 0, so the dialog stays open only when it asked and the
            // answer was no.
            ASSERT_EQ(done.count, !c.asks || yes ? 1 : 0);
            if (done.count > 0) {
                EXPECT_EQ(done.result, kResultCancelled);
                EXPECT_EQ(done.object, nullptr);
            }
            // When no box came, the timer is still waiting. It has to run now, while answer
            // exists, because its lambda holds a pointer to it.
            Spin();
        }
    }
}

TEST_F(AddCruiseTaskDialogTest, NamesHoldOnlyLettersAndDigits)
{
    open(true);
    QLineEdit* name = dialog->m_pEditName;
    name->setFocus();
    // Typed keys are judged one by one: the space, quote, underscore and semicolon are dropped and
    // the rest stays, giving "Hall1".
    QTest::keyClicks(name, QStringLiteral("Ha l'l_1;"));
    EXPECT_EQ(name->text(), QStringLiteral("Hall1"));
    // A paste is taken or refused as a whole: "x y" leaves the field empty and does not become
    // "xy". The escaped bytes are the UTF-8 form of an accented e, so letters outside ASCII are
    // refused too.
    for (const char* pasted : {"a'b", "x y", "caf\xc3\xa9", "12;--"}) {
        name->clear();
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        name->paste();
        EXPECT_EQ(name->text(), QString()) << pasted;
    }
    QApplication::clipboard()->setText(QStringLiteral("Lobby2"));
    name->paste();
    EXPECT_EQ(name->text(), QStringLiteral("Lobby2"));
}

// A channel tree whose drags are kept instead of run.
class KeptDragTree : public CruiseTaskTree
{
public:
    std::unique_ptr<QDrag> drag;

protected:
    // Takes ownership of the drag and never executes it, since executing would block the test
    // until a drop happened.
    void runDrag(QDrag* d) override { drag.reset(d); }
};

TEST_F(AddCruiseTaskDialogTest, AChannelDraggedFromTheTreeLandsInTheWindowUnderTheCursor)
{
    view.m_nLayoutIndex = 1;
    open(true);
    // Declared before the tree that shows it, so it is destroyed after that tree.
    vnTreeModelProxy proxy(true);
    proxy.setRexType(1);
    proxy.setSourceModel(&*tree);
    KeptDragTree source;
    source.setModel(&proxy);
    source.setProxyModel(&proxy);
    source.resize(300, 600);
    source.expandAll();
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));

    for (vnItemData* node : QList<vnItemData*>{ch(11), tree->getGroupByGrpID(kFive)}) {
        // The view knows only the proxy's indexes, so positions need the mapped index, while the
        // payload below is built from the source model's index.
        const QModelIndex at = proxy.mapFromSource(tree->indexFromObject(node));
        source.scrollTo(at);
        const QPoint from = source.visualRect(at).center();
        // One pixel more than the start distance, so the move counts as a drag and not as a shaky
        // click.
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 1, 0);
        source.drag.reset();
        QTest::mousePress(source.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand so that it reports the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(source.viewport(), &move);
        QTest::mouseRelease(source.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        ASSERT_NE(source.drag, nullptr);
        EXPECT_EQ(source.drag->mimeData()->data(QLatin1String(PreviewTree::kDragFormat)),
                  PreviewTree::dragPayload(tree->indexFromObject(node)));
    }
    // The channel's bytes dropped on window 2.
    QMimeData data;
    // The loop above showed that a drag carries exactly these bytes, so dropping them stands for
    // the second half of a real drag.
    data.setData(QLatin1String(PreviewTree::kDragFormat), PreviewTree::dragPayload(tree->indexFromObject(ch(11))));
    VNViewScreen* grid = dialog->m_pViewScreen;
    ASSERT_EQ(grid->m_frames.size(), 4);
    deliver(grid, data, grid->m_frames[2]->geometry().center());
    EXPECT_EQ(dialogWindows(4), (QList<quint64>{0, 0, 11, 0}));
    EXPECT_EQ(grid->m_pSelected, grid->m_frames[2]);
}

} // namespace
} // namespace gridtest
