// The attendance page's group and person selection over a device answering from the
// simulator: the group popup and its requests, the tiles six to a page with the paging group,
// typed pages, the check-all box, removing tiles and refreshing the device's groups. The
// page's widgets are stood in by plain widgets of the same names; its wait is the face pages'
// modal box, ended by the grid's addPicFinish() or a 5 s guard.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "AlarmGrpWidget.h"
#include "AttendanceListClick.h"
#include "AttendancePickerFixture.h"
#include "AttendanceSelection.h"
#include "FaceOperateObj.h"
#include "FaceOption.h"
#include "FaceWaiting.h"
#include "PageTestSupport.h"
#include "WaitingDialog.h"
#include "SelAttendancePicDialog.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "XmlLanguage.h"
#include "vnAttendanceCompareWidget.h"
#include "vnAttendanceFaceImageWidget.h"

namespace attpickertest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;

// Drives the attendance page's selection object through real Qt widgets, with a simulated device
// behind it, and checks what reaches the device, the tiles and the paging controls. A test calls
// make() first, usually chooses the device next, then opens either the group chooser or the person
// picker. Group faces come in two requests, the ids and then one page of faces, while picked
// persons are paged from what is already held. The helpers run drain() after an action so that
// answers are in before the checks. Widgets, wait box and guard timer are shared through the
// fixture's members.
constexpr int kGuardMs = 5000;

// Expected texts are loaded by the same ids the client uses, so the checks do not depend on the
// wording of the strings.
QString T(int id)
{
    return LoadStringFromID(id);
}

// Both ends are included: range(10, 15) gives the six ids of a full page. The list is empty when
// first is greater than last.
QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> out;
    for (qint64 id = first; id <= last; ++id) out << id;
    return out;
}

// The pointers in `widgets` and `selection` are usable only after make(). The simulated device and
// the record of sent messages come from PickerFixture, so a test can compare what was asked with
// what is on screen.
class GroupSelection : public PickerFixture
{
protected:
    // The order matters: the selection works on raw pointers to widgets that the host owns, so it
    // goes before the host. A wait box still open is ended in between, and the base fixture is
    // torn down last because it was built first.
    void TearDown() override
    {
        selection.reset();
        faceWait::end(box);
        host.reset();
        PickerFixture::TearDown();
    }

    // The page's widgets and the selection over them, on device 100 with `staff` persons.
    void make(int staff)
    {
        build(LibraryPlan(staff));
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        // Hands the widget back with its own type, so creation, naming and assignment fit on one
        // line. The layout puts each widget under the host, which then deletes it.
        auto add = [&](auto* widget, const char* name) {
            widget->setObjectName(QLatin1String(name));
            layout->addWidget(widget);
            return widget;
        };
        AttendanceSelection::Widgets w;
        w.page = host.get();
        w.modeBox = add(new QComboBox, "m_pComBoxGroup");
        // The order of the entries counts: index 0 is the choice by group and index 1 the choice
        // by person, and chooseStaff() and pickPersons() set the mode by these numbers.
        w.modeBox->addItems({T(1333), T(1334)});
        w.chooserButton = add(new QPushButton, "m_pBtnSelGroup");
        w.rightFrame = add(new QFrame, "frame_2");
        w.timeButton = add(new QPushButton, "m_pBtnPopUpTime");
        // Parented to the host for its lifetime but left out of the layout, because the rules
        // panel is a popup window of its own.
        w.rulesPanel = new FaceOption(host.get());
        w.grid = add(new vnAttendanceCompareWidget, "m_pComparePic");
        w.first = add(new QToolButton, "m_pBtnFirst");
        w.prev = add(new QToolButton, "m_pBtnPrev");
        w.pageBox = add(new QLineEdit, "m_pLinePage");
        w.pageLabel = add(new QLabel, "m_pLabPage");
        w.next = add(new QToolButton, "m_pBtnNext");
        w.last = add(new QToolButton, "m_pBtnLast");
        w.checkAll = add(new QCheckBox, "m_pCheckAll");
        w.deleteButton = add(new QToolButton, "m_pBtnDeleteSel");
        w.searchButton = add(new QPushButton, "m_pBtnSearch");
        // Starts disabled so that a later check for an enabled box proves that the selection
        // turned it on.
        w.checkAll->setEnabled(false);
        widgets = w;
        guard.setSingleShot(true);
        // Two ways end the wait: this guard after kGuardMs, or the grid reporting that its tiles
        // are in. Both act on the same box, so whichever comes second finds the wait already over.
        QObject::connect(&guard, &QTimer::timeout, [this] { faceWait::end(box); });
        QObject::connect(w.grid, &vnAttendanceCompareWidget::addPicFinish, [this] { faceWait::end(box); });
        // The selection does not open the wait box itself but calls this back when a wait begins.
        // Counting the calls lets a test see that the id request and the page request after it
        // cost one wait, not two.
        selection = std::make_unique<AttendanceSelection>(w, [this] {
            ++waits;
            faceWait::start(box, nullptr, &guard, kGuardMs);
        });
        host->resize(300, 900);
        // The host must really be shown: isVisible() is false for a child of a hidden window, so
        // pagingShown() and the popup checks would fail whatever the selection did.
        host->show();
        selection->pageBtnShow(false);
        drain();
    }

    void chooseDevice() { selection->setCurrentDevice(device.dev()); }

    QListWidget* groupList() const
    {
        return selection->groupChooser()->findChild<QListWidget*>(QStringLiteral("m_pListAlarmGrp"));
    }
    // Gives each row as text and check state, with Qt's numbers: "Staff:2" is ticked, "Staff:0" is
    // unticked and 1 would be partial. One comparison thus covers order, names and ticks.
    QStringList groupRows() const
    {
        QStringList out;
        for (QListWidgetItem* item : selection->groupChooser()->getItems()) {
            out << QStringLiteral("%1:%2").arg(item->text()).arg(int(item->checkState()));
        }
        return out;
    }
    // A click on the row's check box in the open popup.
    void clickGroupRow(const QString& text)
    {
        atttest::ClickRowCheckBox(groupList(), text);
        drain();
    }
    // Clicking toggles the row, so this expects Staff to be unticked; a second call on the same
    // popup rows would take the tick off. The popup stays open afterwards. A failed ASSERT leaves
    // only this helper, not the calling test.
    void chooseStaff()
    {
        widgets.modeBox->setCurrentIndex(0);
        QTest::mouseClick(widgets.chooserButton, Qt::LeftButton);
        drain();
        ASSERT_TRUE(selection->groupChooser()->isVisible());
        clickGroupRow(QStringLiteral("Staff"));
    }
    void press(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        drain();
    }
    // Uses click() and not a mouse event: a check box reacts only on its indicator and text, and
    // the centre of this stretched, textless box lies outside them.
    void clickCheckAll()
    {
        widgets.checkAll->click();
        drain();
    }
    // Return is what submits the page. Tests that only set the text of the box leave a typed but
    // unsubmitted page, which is the case the paging buttons have to clamp.
    void enter(const QString& page)
    {
        widgets.pageBox->setText(page);
        QTest::keyClick(widgets.pageBox, Qt::Key_Return);
        drain();
    }
    QList<vnAttendanceFaceImageWidget*> tileList() const { return widgets.grid->tiles(); }
    // Passing false collects all tiles, true only the ticked ones. The ids are sorted so that the
    // checks compare which faces are shown and not their order in the grid.
    QList<qint64> tileIds() const
    {
        QList<QJsonObject> records;
        widgets.grid->getSelPic(records, false);
        QList<qint64> ids = idsOf(records);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Toggles the tile's box, so a second call with the same index unticks it. The index counts
    // within the page on screen, not within the whole group.
    void tick(int index)
    {
        auto* check = tileList().at(index)->findChild<QCheckBox*>();
        ASSERT_NE(check, nullptr);
        check->click();
        drain();
    }
    bool pagingShown() const { return widgets.pageBox->isVisible() && widgets.next->isVisible(); }

    // Opens the person picker through the chooser button and, once it shows its first group,
    // ticks its first `n` faces and presses OK (or closes it when `n` is 0).
    void pickPersons(int n)
    {
        widgets.modeBox->setCurrentIndex(1);
        // Stays -1 if the poll never reaches a ready picker, so a check against the engine setting
        // cannot pass on a value left by an earlier call.
        engineWhilePicking = -1;
        QTimer poll;
        // Acts from a timer because the picker opens during the click below and may run its own
        // event loop there; the timer still fires inside it. It must be started before that click.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            SelAttendancePicDialog* picker = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // Searches below each visible top-level window, since findChild() looks at
                // descendants and the picker sits inside a frame. That is also why closing it goes
                // through window().
                if (auto* found = top->findChild<SelAttendancePicDialog*>(); found != nullptr && top->isVisible()) {
                    picker = found;
                }
            }
            // Tries again at the next tick until the picker exists and its first page has arrived;
            // ticking earlier would find no faces.
            if (picker == nullptr || picker->isWaiting()) return;
            // Stopped before any click, because pressing OK can process events, and a second run
            // would toggle the same faces back.
            poll.stop();
            engineWhilePicking = FaceOperateObj::s_EngineType;
            auto* grid = picker->findChild<VNSearchPicWidget*>(QStringLiteral("m_pSearchPic"));
            const QList<VNFaceImageWidget*> faces = grid->tiles();
            // Also limited by the faces on the picker's page, so asking for more than it shows
            // picks fewer without failing here.
            for (int i = 0; i < n && i < faces.size(); ++i) {
                faces.at(i)->findChild<QCheckBox*>(QStringLiteral("m_pChkSel"))->click();
            }
            if (n > 0) {
                picker->findChild<QAbstractButton*>(QStringLiteral("m_pBtnOK"))->click();
            } else {
                picker->window()->close();
            }
        });
        poll.start(20);
        QTest::mouseClick(widgets.chooserButton, Qt::LeftButton);
        drain();
    }
    // The message type alone is not enough: the person picker asks for its own pages with the same
    // type. Only the MsgId tells the group page requests apart; each match adds 1.
    int groupPageRequests() const
    {
        int n = 0;
        for (const QJsonObject& message : sent.of(QStringLiteral("AI_getAddedFacesById"))) {
            n += dataOf(message).value("MsgId").toString() == QStringLiteral("Add_GroupPic_VMS");
        }
        return n;
    }

    std::unique_ptr<QWidget> host;
    AttendanceSelection::Widgets widgets;
    std::unique_ptr<AttendanceSelection> selection;
    // The pointer turns null by itself when the dialog is deleted, which is how a test sees that
    // the wait has ended.
    QPointer<WaitingDialog> box;
    QTimer guard;
    int waits = 0;
    int engineWhilePicking = -1;
};

// Eight persons have ids 10 to 17, so page 1 holds 10 to 15 and the label shows two pages. Hidden
// is offered here although the person picker leaves it out, and the first row stays unticked when
// a single group is ticked.
TEST_F(GroupSelection, TheChooserOffersTheGroupsButStrangerAndAGroupsFacesFillPageOne)
{
    make(8);
    chooseDevice();
    chooseStaff();

    EXPECT_EQ(groupRows(), (QStringList{T(230) + ":0", "Staff:2", "stranger:0", "Hidden:0", "Empty:0"}));
    const QJsonObject ids = dataOf(last("AI_getAddedFacesId"));
    EXPECT_EQ(ids.value("MsgId").toString(), QStringLiteral("Add_GroupPic_VMS"));
    EXPECT_EQ(idsOf(ids.value("GrpId").toArray()), QList<qint64>{1});
    const QJsonObject faces = dataOf(last("AI_getAddedFacesById"));
    EXPECT_EQ(faces.value("MsgId").toString(), QStringLiteral("Add_GroupPic_VMS"));
    EXPECT_EQ(lastPageIds(), range(10, 15));
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(box.isNull()) << "the tiles end the wait";
    EXPECT_EQ(tileIds(), range(10, 15));
    EXPECT_EQ(widgets.pageLabel->text(), QStringLiteral("/2"));
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("1"));
    EXPECT_TRUE(widgets.checkAll->isEnabled());
    EXPECT_TRUE(pagingShown());
    EXPECT_EQ(selection->groupFaceIds().size(), 8);
    EXPECT_EQ(selection->groupPage().size(), 6);

    // Opened again, the chooser keeps its rows and their ticks and asks nothing.
    selection->groupChooser()->hide();
    // Counted before the popup is reopened, so an equal count afterwards shows that the rows came
    // from what was kept and not from a new request.
    const int asked = countOf("AI_getAddedFacesId");
    press(widgets.chooserButton);
    EXPECT_TRUE(selection->groupChooser()->isVisible());
    EXPECT_EQ(groupRows(), (QStringList{T(230) + ":0", "Staff:2", "stranger:0", "Hidden:0", "Empty:0"}));
    EXPECT_EQ(countOf("AI_getAddedFacesId"), asked);
}

// Thirteen persons make three pages: 10 to 15, 16 to 21, and 22 alone.
TEST_F(GroupSelection, PagingButtonsMoveWithinThePagesAndClampATypedPage)
{
    make(13);
    chooseDevice();
    chooseStaff();
    ASSERT_EQ(widgets.pageLabel->text(), QStringLiteral("/3"));

    press(widgets.next);
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("2"));
    EXPECT_EQ(lastPageIds(), range(16, 21));
    press(widgets.last);
    EXPECT_EQ(lastPageIds(), QList<qint64>{22});
    EXPECT_EQ(tileIds(), QList<qint64>{22});

    // From here First is the one press that sends a request: Next on page 3 leaves the count as it
    // is, First adds 1, and Previous on page 1 adds nothing.
    const int asked = countOf("AI_getAddedFacesById");
    press(widgets.next);
    EXPECT_EQ(countOf("AI_getAddedFacesById"), asked) << "Next on the last page";
    press(widgets.first);
    EXPECT_EQ(lastPageIds(), range(10, 15));
    press(widgets.prev);
    EXPECT_EQ(countOf("AI_getAddedFacesById"), asked + 1) << "Previous on page 1";

    // Typed by hand beyond the pages, the buttons land on a page there is.
    widgets.pageBox->setText(QStringLiteral("9"));
    // Typed 9 is first brought down to page 3, and Next has nowhere further to go, so the request
    // is for id 22.
    press(widgets.next);
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("3"));
    EXPECT_EQ(lastPageIds(), QList<qint64>{22});
    // A number too long for an int reads as no page: the buttons start from page 1.
    widgets.pageBox->setText(QStringLiteral("99999999999"));
    press(widgets.last);
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("3"));
    widgets.pageBox->setText(QStringLiteral("0"));
    // Previous from a typed 0 does ask for page 1, unlike Previous with page 1 already in the box:
    // the last request changes from id 22 to 10 to 15.
    press(widgets.prev);
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("1"));
    EXPECT_EQ(lastPageIds(), range(10, 15));
}

TEST_F(GroupSelection, ReturnTakesATypedPageInRangeAndRefusesOthers)
{
    make(13);
    chooseDevice();
    chooseStaff();
    const int asked = countOf("AI_getAddedFacesById");
    // With three pages the accepted range is 1 to 3, so 0 and 4 are the nearest wrong values on
    // either side; the last one does not fit an int.
    for (const char* typed : {"0", "4", "-1", "99999999999"}) {
        SCOPED_TRACE(typed);
        // Marks the toasts anew on each pass, otherwise the refusal of the previous value would
        // satisfy the check for this one.
        MarkToasts();
        enter(QLatin1String(typed));
        EXPECT_EQ(LastToast(), T(195));
        EXPECT_EQ(countOf("AI_getAddedFacesById"), asked);
    }
    MarkToasts();
    enter(QStringLiteral("2"));
    EXPECT_NE(LastToast(), T(195));
    EXPECT_EQ(lastPageIds(), range(16, 21));
}

// The ticks run through all three states of the check-all box before the removal, and search is
// enabled only while some tile is ticked.
TEST_F(GroupSelection, TickedTilesSetCheckAllAndTheButtonsAndRemovingThemRepagesTheRest)
{
    make(8);
    chooseDevice();
    chooseStaff();
    ASSERT_EQ(tileList().size(), 6);
    EXPECT_FALSE(widgets.searchButton->isEnabled());

    tick(0);
    tick(1);
    EXPECT_EQ(widgets.checkAll->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(widgets.deleteButton->isEnabled());
    EXPECT_TRUE(widgets.searchButton->isEnabled());
    QList<QJsonObject> ticked;
    widgets.grid->getSelPic(ticked, true);
    ASSERT_EQ(ticked.size(), 2);

    // From the partial state a click ticks the remaining tiles; it does not clear the two already
    // ticked.
    clickCheckAll();
    EXPECT_EQ(widgets.checkAll->checkState(), Qt::Checked);
    clickCheckAll();
    EXPECT_EQ(widgets.checkAll->checkState(), Qt::Unchecked);
    EXPECT_FALSE(widgets.searchButton->isEnabled());
    // Once partial, the box still ticks every tile from unticked in one click.
    clickCheckAll();
    EXPECT_EQ(widgets.checkAll->checkState(), Qt::Checked);
    // The list is emptied within the call so that records from the previous query cannot count
    // towards the six.
    widgets.grid->getSelPic(ticked = {}, true);
    EXPECT_EQ(ticked.size(), 6);
    clickCheckAll();

    tick(0);
    tick(1);
    widgets.grid->getSelPic(ticked = {}, true);
    // The ids are read before the removal, while the ticked tiles still exist. Taking them from
    // the grid avoids assuming which person tile 0 shows.
    const QList<qint64> gone = idsOf(ticked);
    press(widgets.deleteButton);
    // Two of eight ids go, so six remain and fit one page. Ids 16 and 17, until now on page 2,
    // move up to fill the gap.
    QList<qint64> left = range(10, 17);
    for (qint64 id : gone) left.removeAll(id);
    EXPECT_EQ(idsOf(device.engine()->m_groupFaceIds), left);
    EXPECT_EQ(widgets.pageLabel->text(), QStringLiteral("/1"));
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("1"));
    EXPECT_EQ(lastPageIds(), left);
    EXPECT_EQ(tileIds(), left);
    EXPECT_TRUE(pagingShown());
}

// Once no id is left, the tick on Staff would no longer match the grid, so the chooser's rows are
// expected unticked. The five group items include the first row.
TEST_F(GroupSelection, RemovingEveryGroupFaceHidesPagingAndRebuildsTheChooserUnticked)
{
    make(3);
    chooseDevice();
    chooseStaff();
    ASSERT_EQ(tileList().size(), 3);
    clickCheckAll();
    press(widgets.deleteButton);
    EXPECT_TRUE(device.engine()->m_groupFaceIds.isEmpty());
    EXPECT_TRUE(tileList().isEmpty());
    EXPECT_FALSE(pagingShown());
    EXPECT_EQ(groupRows(), (QStringList{T(230) + ":0", "Staff:0", "stranger:0", "Hidden:0", "Empty:0"}));
    EXPECT_EQ(selection->groupItems().size(), 5);
}

TEST_F(GroupSelection, UntickingEveryGroupEmptiesTheGridWithoutARequest)
{
    make(8);
    chooseDevice();
    chooseStaff();
    const int asked = countOf("AI_getAddedFacesId");
    // The popup is still open from chooseStaff(), so this second click takes the tick off. With no
    // group ticked there is nothing to ask the device for.
    clickGroupRow(QStringLiteral("Staff"));
    EXPECT_EQ(countOf("AI_getAddedFacesId"), asked);
    EXPECT_TRUE(tileList().isEmpty());
    EXPECT_FALSE(pagingShown());
    EXPECT_EQ(widgets.checkAll->checkState(), Qt::Unchecked);
}

// The page count may drop to 0, but the page box never shows less than 1, neither after the answer
// nor after Last.
TEST_F(GroupSelection, AGroupWithoutFacesShowsNoPagesAndAnEmptyPageRequest)
{
    make(8);
    chooseDevice();
    widgets.modeBox->setCurrentIndex(0);
    press(widgets.chooserButton);
    clickGroupRow(QStringLiteral("Empty"));
    EXPECT_EQ(widgets.pageLabel->text(), QStringLiteral("/0"));
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("1"));
    EXPECT_TRUE(lastPageIds().isEmpty());
    EXPECT_TRUE(tileList().isEmpty());
    // No page to go to: the buttons stay on page 1.
    press(widgets.last);
    EXPECT_EQ(widgets.pageBox->text(), QStringLiteral("1"));
}

// The missing device is refused in both modes with the same text, while a device without groups
// gets a different one. Neither opens the popup or asks for ids.
TEST_F(GroupSelection, ChooserRefusesWithoutADeviceOrWithoutGroups)
{
    make(8);
    MarkToasts();
    press(widgets.chooserButton);
    EXPECT_EQ(LastToast(), T(642));
    widgets.modeBox->setCurrentIndex(1);
    MarkToasts();
    press(widgets.chooserButton);
    EXPECT_EQ(LastToast(), T(642));

    // Emptied before the device is chosen, so the selection meets a device that has no groups from
    // the start.
    device.dev()->m_faceGroups.clear();
    chooseDevice();
    widgets.modeBox->setCurrentIndex(0);
    MarkToasts();
    press(widgets.chooserButton);
    EXPECT_EQ(LastToast(), T(1296));
    EXPECT_FALSE(selection->groupChooser()->isVisible());
    EXPECT_EQ(countOf("AI_getAddedFacesId"), 0);
}

TEST_F(GroupSelection, TheUpdateButtonAsksForTheGroupsAndRebuildsTheChooser)
{
    make(8);
    chooseDevice();
    chooseStaff();
    auto* update = selection->groupChooser()->findChild<QPushButton*>(QStringLiteral("updataBtn"));
    ASSERT_NE(update, nullptr);
    // Clears the requests made while choosing Staff, so the count below covers the update button
    // alone.
    sent.sent.clear();
    update->click();
    drain();
    EXPECT_EQ(countOf("AI_getGroupConfig"), 1);
    EXPECT_EQ(selection->groupChooser()->findChild<QLabel*>(QStringLiteral("m_pLabStatus"))->text(), T(1348));
    EXPECT_EQ(groupRows(), (QStringList{T(230) + ":0", "Staff:0", "stranger:0", "Hidden:0", "Empty:0"}));
}

TEST_F(GroupSelection, ADeviceChoiceClearsTheTilesAndAnotherNameForgetsTheGroupItems)
{
    make(8);
    chooseDevice();
    chooseStaff();
    tick(0);
    ASSERT_TRUE(widgets.searchButton->isEnabled());
    // Holds pointers, not texts: the comparison after the second choice passes only if the very
    // same row objects were kept and not rebuilt alike.
    const QList<QListWidgetItem*> items = selection->groupItems();

    chooseDevice();
    EXPECT_TRUE(tileList().isEmpty());
    EXPECT_FALSE(pagingShown());
    EXPECT_FALSE(widgets.searchButton->isEnabled());
    EXPECT_EQ(selection->groupItems(), items) << "same name keeps the items";
    EXPECT_EQ(selection->groupFaceIds().size(), 8) << "the group's ids stay";

    // The same device object is used again, so the changed name alone makes the selection drop its
    // items.
    device.dev()->Name = QStringLiteral("Other name");
    chooseDevice();
    EXPECT_TRUE(selection->groupItems().isEmpty());
}

// Seven picks are ids 10 to 16: six on page 1 and id 16 alone on page 2. Their pages must come
// without any group page request.
TEST_F(GroupSelection, PickedPersonsArePagedSixAtATimeWithoutRequests)
{
    make(8);
    chooseDevice();
    pickPersons(7);
    EXPECT_EQ(engineWhilePicking, 1) << "the picker runs with the engine setting 1";
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    ASSERT_EQ(selection->pickedPersons().size(), 7);
    EXPECT_FALSE(selection->isGroupMode());
    EXPECT_EQ(widgets.pageLabel->text(), QStringLiteral("/2"));
    EXPECT_EQ(tileIds(), range(10, 15));
    press(widgets.next);
    EXPECT_EQ(tileIds(), QList<qint64>{16});
    // Typed beyond the pages, Return refuses and Next lands on the last page.
    MarkToasts();
    enter(QStringLiteral("3"));
    EXPECT_EQ(LastToast(), T(195));
    // Typed 7 is clamped to page 2, the last one, where Next stays.
    widgets.pageBox->setText(QStringLiteral("7"));
    press(widgets.next);
    EXPECT_EQ(tileIds(), QList<qint64>{16});
    EXPECT_EQ(groupPageRequests(), 0);

    // Removing a tile drops the person and the id from the device's id list, back on page 1.
    clickCheckAll();
    press(widgets.deleteButton);
    EXPECT_EQ(idsOf(selection->pickedPersons()), range(10, 15));
    EXPECT_FALSE(idsOf(device.engine()->m_groupFaceIds).contains(16));
    EXPECT_EQ(widgets.pageLabel->text(), QStringLiteral("/1"));
    EXPECT_EQ(tileIds(), range(10, 15));
    EXPECT_TRUE(pagingShown());

    // With the device's id list empty, removing tiles hides the paging group.
    device.engine()->m_groupFaceIds = QJsonArray();
    tick(0);
    press(widgets.deleteButton);
    EXPECT_EQ(selection->pickedPersons().size(), 5);
    EXPECT_FALSE(pagingShown());
}

TEST_F(GroupSelection, ACancelledPickerChangesNothingAndGroupsReplacePickedPersons)
{
    make(8);
    chooseDevice();
    pickPersons(2);
    ASSERT_EQ(selection->pickedPersons().size(), 2);
    // Closing the picker without OK must leave the two earlier picks and their tiles alone.
    pickPersons(0);
    EXPECT_EQ(selection->pickedPersons().size(), 2);
    EXPECT_EQ(tileIds(), range(10, 11));

    // The two ways of choosing exclude each other: picking a group empties the person list, and
    // the tiles come from Staff's first page.
    chooseStaff();
    EXPECT_TRUE(selection->pickedPersons().isEmpty());
    EXPECT_TRUE(selection->isGroupMode());
    EXPECT_EQ(tileIds(), range(10, 15));
}

}  // namespace
}  // namespace attpickertest
