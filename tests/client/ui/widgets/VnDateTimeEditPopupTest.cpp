// The popup's own controls: the half-hour list, the time edit and OK, and the edit that
// takes OK's value.
#include "CalendarTestSupport.h"
#include "VnDateTimeEdit.h"
#include "VnDateTimeEditPopup.h"

#include "XmlLanguage.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

// Exercises the date and time popup both on its own and through the edit that owns it. A list row
// or a drag in the calendar changes the popup's pending value, and OK then passes that value to
// the edit, which reports it through dateChangeEvent. The tests read the popup's time directly, or
// follow the value through to the edit and its signal. Controls are looked up by type or object
// name, so renaming "tablebtn" or "title" breaks the lookups.
class VnDateTimeEditPopupTest : public StyleSheetInstalled
{
protected:
    static QPushButton* okButton(VnDateTimeEditPopup& popup)
    {
        return popup.findChild<QPushButton*>(QStringLiteral("tablebtn"));
    }
};

TEST_F(VnDateTimeEditPopupTest, HoldsTheFortyEightHalfHoursAndItsTexts)
{
    VnDateTimeEditPopup popup;
    auto* list = popup.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 48);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("00:00"));
    EXPECT_EQ(list->item(17)->text(), QStringLiteral("08:30"));
    EXPECT_EQ(list->item(47)->text(), QStringLiteral("23:30"));
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("title"))->text(), LoadStringFromID(204));
    ASSERT_NE(okButton(popup), nullptr);
    EXPECT_EQ(okButton(popup)->text(), LoadStringFromID(315));
    EXPECT_EQ(popup.objectName(), QStringLiteral("VnDateTimeEditPopup"));
    EXPECT_TRUE(popup.windowFlags() & Qt::Popup);
}

TEST_F(VnDateTimeEditPopupTest, ThePopupGoesWithItsEdit)
{
    auto edit = std::make_unique<VnDateTimeEdit>();
    QPointer<VnDateTimeEditPopup> popup = edit->popup();
    // With no parent, Qt's object tree will not delete the popup, so the edit has to do it; the
    // QPointer turns null once that has happened.
    EXPECT_EQ(popup->parent(), nullptr);
    edit.reset();
    EXPECT_TRUE(popup.isNull());
}

TEST_F(VnDateTimeEditPopupTest, ChoosingAListTimeKeepsTheSeconds)
{
    VnDateTimeEditPopup popup;
    popup.setCurrentDateTime(QDateTime(QDate(2020, 3, 5), QTime(17, 45, 12)));
    auto* list = popup.findChild<QListWidget*>();
    // Row 17 is 17 half-hours after midnight, 08:30. The seconds come from the time set before, so
    // 17:45:12 becomes 08:30:12.
    list->setCurrentRow(17);
    EXPECT_EQ(popup.currentTime(), QTime(8, 30, 12));
    list->setCurrentRow(-1); // no current item: the time stays
    EXPECT_EQ(popup.currentTime(), QTime(8, 30, 12));
}

TEST_F(VnDateTimeEditPopupTest, OkWritesTheEditAndEmitsOnce)
{
    VnDateTimeEdit edit;
    edit.setDateTime(QDateTime(QDate(2015, 6, 10), QTime(1, 2, 3)));
    QSignalSpy changed(&edit, &VnDateTimeEdit::dateChangeEvent);
    VnDateTimeEditPopup& popup = *edit.popup();
    popup.setCurrentDateTime(QDateTime(QDate(2020, 3, 5), QTime(17, 45, 12)));
    popup.findChild<QListWidget*>()->setCurrentRow(17);
    // Shown first, so that the visibility check at the end proves that OK closed the popup.
    popup.show();
    okButton(popup)->click();

    const QDateTime expected(QDate(2020, 3, 5), QTime(8, 30, 12));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDateTime(), expected);
    EXPECT_EQ(edit.dateTime(), expected);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(VnDateTimeEditPopupTest, OkAfterADragTakesTheFirstDayOfTheRun)
{
    VnDateTimeEdit edit;
    QSignalSpy changed(&edit, &VnDateTimeEdit::dateChangeEvent);
    VnDateTimeEditPopup& popup = *edit.popup();
    // The 20th lies outside the dragged run, so a result of the 3rd can only come from the drag.
    popup.setCurrentDateTime(QDateTime(QDate(2015, 6, 20), QTime(10, 0, 0)));
    popup.show();
    VnCalendar& calendar = *popup.calendar();
    VnCalendarButton* from = calendar.cells().at(cellIndexOf(calendar, QDate(2015, 6, 3)));
    VnCalendarButton* to = calendar.cells().at(cellIndexOf(calendar, QDate(2015, 6, 12)));
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, from->rect().center());
    // The pressed button holds the mouse during a drag, so the moves go to it, with a point in its
    // coordinates that lies over the other cell.
    const QPoint over = from->mapFromGlobal(to->mapToGlobal(to->rect().center()));
    for (int i = 0; i < 2; ++i) {
        QMouseEvent move(QEvent::MouseMove, over, from->mapToGlobal(over), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(from, &move);
    }
    QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, over);
    // 3 to 12 June, both ends included, is ten days.
    ASSERT_EQ(calendar.getSelectDates().size(), 10);

    okButton(popup)->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDateTime(), QDateTime(QDate(2015, 6, 3), QTime(10, 0, 0)));
}

} // namespace
