/*
 * Drives the alarm list and its cards with hand-made JSON records, given straight to a card, to
 * the list or through an engine signal, and checks the labels, sizes, signals and menu that
 * result. The fixture makes one device the logged-in one, so cards take their device and group
 * name from it. Reading a card's file back is replaced by a function that only notes the paths and
 * keeps the callback, so each test decides when the read ends and with which record. Device
 * pointer, login type and reader are global state, set before each test and cleared after it.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

#include "DeviceIteminfo.h"
#include "ElidedLabel.h"
#include "FaceOperateObj.h"
#include "FaceWidgetsSupport.h"
#include "Model_ServiceLocator.h"
#include "PreViewFaceList.h"
#include "PreViewFaceListItem.h"
#include "VNFacePicWidget.h"
#include "XmlLanguage.h"

namespace {

// Used both as the device's ID and as the first part of each UniquelyId, so that records and
// device agree.
constexpr quint64 kDevId = 7;

// Builds a face alarm. Without withId the record lacks Id, Image1, Name and Similarity. With it
// the Id decides the outcome: 42 gives a matched card, while -1 gives an unmatched one although
// name, picture and similarity are there. EndTime 1700000000 is 2023-11-14 22:13:20 UTC.
QJsonObject FaceRecord(const QString& uid, bool withId, qint64 id = -1)
{
    QJsonObject obj{{"alarmType", "FaceInfo"}, {"Chn", 1}, {"EndTime", 1700000000}, {"GrpId", 1},
                    {"UniquelyId", uid}, {"Image2", facetest::FaceBase64(1)}};
    if (withId) {
        obj.insert("Id", id);
        obj.insert("Image1", facetest::FaceBase64(2));
        obj.insert("Name", "Bob");
        obj.insert("Similarity", 87.5);
    }
    return obj;
}

// The id that also names the alarm's file: Uid(3) is "7-1-{3}", stored as "7-1-{3}.face". The
// braces are plain text; only %1 and %2 are replaced.
QString Uid(int n)
{
    return QStringLiteral("%1-1-{%2}").arg(kDevId).arg(n);
}

// The device the alarms come from, reached as the one device the operator logged in to.
class AlarmListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture owns the device and the global below only borrows it. Cards and lists are
        // locals of the tests, so they are gone before the device is freed.
        dev = std::make_unique<DeviceIteminfo>(false, nullptr);
        dev->ID = kDevId;
        // The key is the GrpId of FaceRecord(), which is how a matched card comes to show "Staff".
        dev->m_faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
        Model_ServiceLocator::vn_nLoginType = 1;
        Model_ServiceLocator::vn_DevForDevLogin = dev.get();
        PreViewFaceList::setFileReader([this](QStringList paths, PreViewFaceList::ReadCallback cb) {
            readPaths += paths;
            pending = std::move(cb);
        });
    }
    void TearDown() override
    {
        // The reader's lambda holds the fixture, which does not outlive the test, so it is
        // replaced here.
        PreViewFaceList::setFileReader({});
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
        Model_ServiceLocator::vn_nLoginType = 0;
    }

    // The list has to be on the screen at a known size, as the tests aim their presses at row
    // rectangles. A height of 700 leaves free space below one matched card of 200, where a press
    // at y 650 hits no row.
    std::unique_ptr<PreViewFaceList> shownList()
    {
        auto list = std::make_unique<PreViewFaceList>();
        list->resize(232, 700);
        list->show();
        return list;
    }

    // The result is in viewport coordinates, as mouse events sent to the viewport need it; only a
    // global position has to be mapped.
    static QPoint cardCentre(PreViewFaceList& list, int row)
    {
        return list.visualItemRect(list.item(row)).center();
    }

    std::unique_ptr<DeviceIteminfo> dev;
    QStringList readPaths;
    // Callback of the newest read, empty until a press starts one. It is kept after use, so a test
    // can call it more than once.
    PreViewFaceList::ReadCallback pending;
};

// One table row: a record and what its card must show. matchShown stands for the library picture,
// its image and the similarity label at once, since they come and go together.
struct CardCase {
    const char* name;
    QJsonObject record;
    int kind;
    int height;
    QString title;      // m_pLabItemTitle
    QString faceName;   // m_pLabFaceName
    QString similarity;
    QString group;
    bool matchShown;
    // Searched for as a substring of the style sheet, so its spacing must be exactly that of the
    // sheet.
    const char* titleColour;
};

// The unmatched record with Id -1 still carries a name, a picture and a similarity, so its empty
// labels prove that the Id alone decides.
TEST_F(AlarmListTest, CardsShowMatchedUnmatchedAndObjectAlarms)
{
    // ObjectImage is empty, yet the loop expects a captured picture on each card, so this one can
    // only come from Background.
    QJsonObject object{{"alarmType", "SnapedObjInfo"}, {"Chn", 0}, {"EndTime", 0}, {"Type", 2},
                       {"UniquelyId", Uid(3)}, {"ObjectImage", ""}, {"Background", facetest::FaceBase64(3)}};
    QJsonObject human = object;
    human.insert("Type", 1);
    human.insert("ObjectImage", facetest::FaceBase64(4));
    const CardCase cases[] = {
        {"matched", FaceRecord(Uid(1), true, 42), 1, 200, LoadStringFromID(1136), "Bob", "87.50%", "Staff", true,
         "rgb(228,51,51)"},
        {"unmatched", FaceRecord(Uid(2), true, -1), 0, 152, LoadStringFromID(1135), "", "", "", false, "rgb(22,25,30)"},
        {"no Id is unmatched", FaceRecord(Uid(2), false), 0, 152, LoadStringFromID(1135), "", "", "", false,
         "rgb(22,25,30)"},
        {"vehicle", object, 2, 152, "", LoadStringFromID(1007), "", "", false, "rgb(22,25,30)"},
        {"human", human, 2, 152, "", LoadStringFromID(1006), "", "", false, "rgb(22,25,30)"},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, since the table is const and the card is given a pointer to its record.
        QJsonObject record = c.record;
        PreViewFaceListItem card(&record);
        EXPECT_EQ(card.objectName(), "faceListItem");
        EXPECT_EQ(card.kind(), c.kind);
        EXPECT_EQ(card.size(), QSize(202, c.height));
        EXPECT_EQ(card.m_pLabItemTitle->text(), c.title);
        EXPECT_EQ(card.m_pLabFaceName->text(), c.faceName);
        EXPECT_EQ(card.m_pLabSimilarValue->text(), c.similarity);
        EXPECT_EQ(card.m_pLabGroupValue->text(), c.group);
        // The card is never shown, so isVisible() would be false for each child; isHidden() still
        // tells which ones were hidden on purpose.
        EXPECT_EQ(!card.m_pFaceMatch->isHidden(), c.matchShown);
        EXPECT_EQ(!card.m_pLabSimilarValue->isHidden(), c.matchShown);
        EXPECT_TRUE(card.m_pTitleFrame->styleSheet().contains(c.titleColour));
        EXPECT_TRUE(card.m_pFaceCapture->hasImage());
        EXPECT_EQ(card.m_pFaceMatch->hasImage(), c.matchShown);
        EXPECT_EQ(card.device(), dev.get());
    }
    // Channel from 0, time in UTC whatever the computer's zone.
    QJsonObject first = FaceRecord(Uid(1), true, 42);
    PreViewFaceListItem matched(&first);
    EXPECT_EQ(matched.m_pLabCh->text(), "CH2");
    EXPECT_EQ(matched.m_pLabTime->text(), "2023-11-14 22:13:20");
    PreViewFaceListItem vehicle(&object);
    EXPECT_EQ(vehicle.m_pLabCh->text(), "CH1");
    EXPECT_EQ(vehicle.m_pLabTime->text(), "1970-01-01 00:00:00");
}

// A person's name and a group's name longer than the card: the name is shortened in the
// middle, the group at its end (it keeps its start), each shown whole in its tool tip; short
// names show whole, without a tool tip.
TEST_F(AlarmListTest, LongNamesAreShortenedWithTheWholeNameAsToolTip)
{
    // 5 + 193 + 4 = 202 characters, with a recognisable start and end that tell which part was
    // cut.
    const QString longName = QStringLiteral("Anna ") + QString(193, QLatin1Char('m')) + QStringLiteral(" Zed");
    const QString longGroup = QStringLiteral("Visitors ") + QString(90, QLatin1Char('g')) + QStringLiteral(" end");
    ASSERT_EQ(longName.size(), 202);
    dev->m_faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", longGroup}});
    QJsonObject record = FaceRecord(Uid(1), true, 42);
    record.insert("Name", longName);
    PreViewFaceListItem card(&record);
    // How much is cut depends on the laid-out width, so the card must be on the screen before the
    // labels are asked.
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    const auto* name = qobject_cast<ElidedLabel*>(card.m_pLabFaceName);
    const auto* group = qobject_cast<ElidedLabel*>(card.m_pLabGroupValue);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(group, nullptr);
    // Sends the tool tip event directly, so no hover delay has to pass, and reads the text from
    // QToolTip, which holds one tip for the whole application.
    const auto toolTipOf = [](QLabel* label) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &help);
        return QToolTip::text();
    };
    EXPECT_EQ(card.m_pLabFaceName->text(), longName) << "the label keeps the whole name";
    EXPECT_TRUE(name->isElided());
    EXPECT_LE(card.m_pLabFaceName->geometry().right(), card.width()) << "the name ends inside the card";
    EXPECT_TRUE(name->shownText().startsWith(QStringLiteral("Anna "))) << name->shownText().toStdString();
    EXPECT_TRUE(name->shownText().endsWith(QStringLiteral(" Zed"))) << name->shownText().toStdString();
    EXPECT_EQ(toolTipOf(card.m_pLabFaceName), longName);
    EXPECT_TRUE(group->isElided());
    EXPECT_TRUE(group->shownText().startsWith(QStringLiteral("Visitors "))) << group->shownText().toStdString();
    EXPECT_EQ(toolTipOf(card.m_pLabGroupValue), longGroup);

    QJsonObject shortRecord = FaceRecord(Uid(2), true, 43);
    dev->m_faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    PreViewFaceListItem shortCard(&shortRecord);
    shortCard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shortCard));
    EXPECT_EQ(qobject_cast<ElidedLabel*>(shortCard.m_pLabFaceName)->shownText(), QStringLiteral("Bob"));
    EXPECT_EQ(toolTipOf(shortCard.m_pLabFaceName), QString());
}

// Chn counts the alarms from 0, so the channel label tells which alarm a row holds. The newest,
// Chn 200, is CH201 in row 0; Chn 0, which would be CH1, has been dropped, and CH2 ends the list
// in row 199.
TEST_F(AlarmListTest, KeepsTheNewest200CardsOnTop)
{
    // The list takes its alarms from the global engine.
    FaceOperateObj engine;
    // The list looks the engine up while it is constructed, so the global is needed only around
    // that line. Declared after the engine, the list is destroyed before it.
    Model_ServiceLocator::vn_faceOperateObj = &engine;
    PreViewFaceList list;
    Model_ServiceLocator::vn_faceOperateObj = nullptr;
    for (int i = 0; i < 201; ++i) {
        QJsonObject record = FaceRecord(Uid(i), false);
        record.insert("Chn", i);
        // The record lives for one turn of the loop, so the list has to be done with it, or have
        // its own copy, when the emit returns.
        emit engine.previewFaceAlarm(&record);
    }
    ASSERT_EQ(list.count(), 200);
    EXPECT_EQ(list.card(0)->m_pLabCh->text(), "CH201");
    EXPECT_EQ(list.card(199)->m_pLabCh->text(), "CH2");
    EXPECT_EQ(list.item(0)->sizeHint(), QSize(202, 152));
    // Assistive technology reads each row as its card: the card's one-line name.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->tableInterface(), nullptr);
    for (int row : {0, 199}) {
        QAccessibleInterface* cell = shown->tableInterface()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(list.card(row)->accessibleName().isEmpty());
        EXPECT_EQ(cell->text(QAccessible::Name), list.card(row)->accessibleName());
    }
}

// The interval is cut to 60 ms so the resume can be awaited; the 2000 ms are only the limit for a
// failure. No release is sent, so the resume can come only from the interval.
TEST_F(AlarmListTest, PressPausesTheIntakeUntilTheIntervalAfterThePress)
{
    auto list = shownList();
    list->setResumeInterval(60);
    QJsonObject record = FaceRecord(Uid(1), true, 42);
    list->receiveFaceAlarm(&record);
    QSignalSpy paused(list.get(), &PreViewFaceList::mouseMoveinList);
    QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);

    // Empty space: paused, nothing becomes current, nothing read.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(100, 650));
    EXPECT_EQ(paused.count(), 1);
    EXPECT_EQ(resumed.count(), 0);
    EXPECT_EQ(list->currentFaceItem(), nullptr);
    EXPECT_TRUE(readPaths.isEmpty());
    EXPECT_TRUE(resumed.wait(2000));
    EXPECT_EQ(resumed.count(), 1);

    // A card: its file is asked for and its record becomes current when it is back.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cardCentre(*list, 0));
    EXPECT_EQ(list->currentFaceItem(), list->card(0));
    ASSERT_EQ(readPaths.size(), 1);
    EXPECT_TRUE(readPaths.first().endsWith("/" + Uid(1) + ".face"));
    ASSERT_TRUE(pending);
    // Plays the end of the read. The result is polled for, as the list may take it over in a later
    // turn of the event loop.
    pending({record});
    QTRY_VERIFY(list->hasCurrentRecord());
    EXPECT_TRUE(resumed.wait(2000));
    EXPECT_EQ(paused.count(), 2);
}

// Pulls apart the press that starts the read, the menu request and the arrival of the record. A
// request made too early is remembered until the pressed card's own record is there, so opened
// stays 0 twice, then goes to 1, to 2 with the next request, and no further once the list is gone.
TEST_F(AlarmListTest, MenuAskedBeforeTheReadBackOpensWhenThePressedCardsRecordArrives)
{
    auto list = shownList();
    QJsonObject unmatched = FaceRecord(Uid(1), false);
    QJsonObject matched = FaceRecord(Uid(2), true, 42);
    list->receiveFaceAlarm(&unmatched);
    list->receiveFaceAlarm(&matched);  // on top

    int opened = 0;
    bool modifyShown = false;
    bool addShown = false;
    // Visibility is noted while the menu opens, as it depends on the current card. The zero timer
    // closes the menu as soon as events run, so a menu with a loop of its own does not hold the
    // test.
    QObject::connect(list->menu(), &QMenu::aboutToShow, list->menu(), [&] {
        ++opened;
        const QList<QAction*> actions = list->menu()->actions();
        modifyShown = actions.at(1)->isVisible();
        addShown = actions.at(2)->isVisible();
        QTimer::singleShot(0, list->menu(), &QMenu::close);
    });
    QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);

    const QPoint at = cardCentre(*list, 0);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent early(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &early);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);

    // Another card's late record is not the pressed card's.
    ASSERT_TRUE(pending);
    pending({unmatched});
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(list->hasCurrentRecord());

    pending({matched});
    QTRY_COMPARE(opened, 1);
    EXPECT_TRUE(modifyShown);
    EXPECT_FALSE(addShown);
    EXPECT_EQ(list->currentRecord().value("UniquelyId").toString(), Uid(2));
    EXPECT_GE(resumed.count(), 1);

    // Now the record is there, a request opens the menu straight away.
    QApplication::sendEvent(list->viewport(), &early);
    // No events are processed in between, so the menu must have opened within the call.
    EXPECT_EQ(opened, 2);

    // A read-back that finishes after the list is gone is dropped.
    const QPoint lower = cardCentre(*list, 1);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, lower);
    QContextMenuEvent again(QContextMenuEvent::Mouse, lower, list->viewport()->mapToGlobal(lower));
    QApplication::sendEvent(list->viewport(), &again);
    // Holds the callback as a running read would, so that it outlives the list.
    PreViewFaceList::ReadCallback late = pending;
    list.reset();
    late({unmatched});
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 2);
}

// Without a logged-in device the group stays unnamed although the record has GrpId 1, and a press
// neither asks for a file nor sets a current record.
TEST_F(AlarmListTest, CardOfAnUnknownDeviceReadsNothingAndOffersNoMenu)
{
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    auto list = shownList();
    QJsonObject record = FaceRecord(Uid(1), true, 42);
    list->receiveFaceAlarm(&record);
    EXPECT_EQ(list->card(0)->m_pLabGroupValue->text(), "");
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cardCentre(*list, 0));
    EXPECT_TRUE(readPaths.isEmpty());
    EXPECT_FALSE(list->hasCurrentRecord());
}

}  // namespace
