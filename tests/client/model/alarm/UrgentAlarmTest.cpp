// The urgent alarm notice: its pending list keeps the newest alarm of each device and kind,
// its bar's close button discards them, and its table takes off what it showed only when
// closed with its close button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "AlarmListDialog.h"
#include "Dialog_Alarm.h"
#include "Dialog_AlarmBar.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"

namespace {

// The time defaults to "t" and the info text is fixed, so an expected entry ends in "/t" unless
// its case passes a time of its own to tell an older alarm from a newer one.
EagerAlarm Alarm(const char* dev, const char* kind, const char* time = "t")
{
    return EagerAlarm{QLatin1String(time), QLatin1String(dev), QLatin1String(kind), QStringLiteral("info")};
}

// "dev/kind/time" for each pending alarm, in list order.
std::vector<std::string> Pending(const Dialog_Alarm& notice)
{
    // List order is kept, so comparing the result also checks where a replaced alarm ends up, not
    // just which alarms remain.
    std::vector<std::string> out;
    for (const EagerAlarm& a : notice.pendingAlarms()) {
        out.push_back((a.devName + '/' + a.alarmName + '/' + a.timeText).toStdString());
    }
    return out;
}

// Presses the left button on the bar, away from its close button.
void PressBar(Dialog_Alarm& notice)
{
    // The press returns only after the table it opens has closed, so callers must queue what ends
    // the table beforehand and can check results right after this call.
    QTest::mousePress(notice.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 16));
}

// Runs `whileOpen` on the table's frame once the nested loop of the modal table is running.
void WhenTableOpens(const std::function<void(Dialog_Base&)>& whileOpen, bool* ran)
{
    // The zero timer fires when an event loop next runs, which is the table's own loop if a press
    // opens one. `whileOpen` must end the frame, or the press never returns. `ran` is kept as a
    // pointer, so it must outlive the timer.
    QTimer::singleShot(0, [whileOpen, ran] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        // With no modal frame open, `ran` keeps its value; that is how a test sees that no table
        // appeared.
        if (frame == nullptr) return;
        *ran = true;
        whileOpen(*frame);
    });
}

// Null when the frame's main widget is not the alarm table, so a caller can tell a wrong widget
// from an empty table.
QStandardItemModel* TableModel(Dialog_Base& frame)
{
    auto* table = qobject_cast<AlarmListDialog*>(frame.getMainWidget());
    return table != nullptr ? table->model() : nullptr;
}

// `click()` runs the button's handlers before it returns, so this takes the same path as a user
// closing the table by its title bar.
void CloseWithTitleButton(Dialog_Base& frame)
{
    frame.getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"))->click();
}

}  // namespace

// Each case gets a fresh notice. In the last one, d1/disk/1, d2/disk/t and d1/clash/t are pending
// when d1/disk/2 arrives: the first entry goes and the new one is appended, leaving d2, the clash,
// then d1/disk/2.
TEST(UrgentAlarm, OneAlarmPendsPerDeviceAndKind)
{
    struct Case {
        const char* name;
        std::vector<EagerAlarm> inserted;
        std::vector<std::string> pending;
    } cases[] = {
        {"two disk alarms of one device", {Alarm("d1", "disk", "1"), Alarm("d1", "disk", "2")}, {"d1/disk/2"}},
        {"a disk alarm and a clash of one device",
         {Alarm("d1", "disk"), Alarm("d1", "clash")},
         {"d1/disk/t", "d1/clash/t"}},
        {"one kind from two devices", {Alarm("d1", "disk"), Alarm("d2", "disk")}, {"d1/disk/t", "d2/disk/t"}},
        {"names differing in case", {Alarm("cam", "disk"), Alarm("Cam", "disk")}, {"cam/disk/t", "Cam/disk/t"}},
        {"a replaced alarm moves to the end",
         {Alarm("d1", "disk", "1"), Alarm("d2", "disk"), Alarm("d1", "clash"), Alarm("d1", "disk", "2")},
         {"d2/disk/t", "d1/clash/t", "d1/disk/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog_Alarm notice(QStringLiteral("title"));
        for (const EagerAlarm& a : c.inserted) notice.inSertAlarmList(a);
        EXPECT_EQ(Pending(notice), c.pending);
        EXPECT_TRUE(notice.isHidden()) << "inserting does not show the notice";
    }
}

TEST(UrgentAlarm, TheBarsCloseButtonDiscardsWithoutOpeningTheTable)
{
    Dialog_Alarm notice(QStringLiteral("title"));
    notice.inSertAlarmList(Alarm("d1", "disk"));
    notice.show();
    bool opened = false;
    // Should the click open a table after all, this rejects it, so the test fails on `opened`
    // instead of hanging.
    WhenTableOpens([](Dialog_Base& frame) { frame.reject(); }, &opened);
    notice.titleBar()->findChild<QToolButton*>(QStringLiteral("toolbutton"))->click();
    // Lets the queued timer fire while `opened` is still in scope; without it the check below
    // would pass before the callback had a chance to run.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(Pending(notice).empty());
    EXPECT_TRUE(notice.isHidden());
}

TEST(UrgentAlarm, TheTableListsThePendingAlarmsNumbered)
{
    Dialog_Alarm notice(QStringLiteral("title"));
    // The newer date goes in first and the two times differ in format: the rows must follow
    // insertion order and show the time text unchanged.
    notice.inSertAlarmList(EagerAlarm{"2026-01-02 03:04:05", "cam A", "clash", "used by cam B"});
    notice.inSertAlarmList(EagerAlarm{"03-05-2019 07:08:09", "cam C", "disk", "HddSN: 1 bad"});
    notice.show();
    bool opened = false;
    std::vector<QStringList> rows;
    WhenTableOpens(
        [&rows](Dialog_Base& frame) {
            QStandardItemModel* model = TableModel(frame);
            // A null model leaves `rows` empty, so the comparison with `expected` fails rather
            // than crashing here.
            for (int r = 0; model != nullptr && r < model->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < model->columnCount(); ++c) row << model->index(r, c).data().toString();
                rows.push_back(row);
            }
            frame.reject();
        },
        &opened);
    PressBar(notice);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(notice.isHidden()) << "the bar hides while the table is open and stays hidden";
    const std::vector<QStringList> expected = {
        {"1", "clash", "cam A", "2026-01-02 03:04:05", "used by cam B"},
        {"2", "disk", "cam C", "03-05-2019 07:08:09", "HddSN: 1 bad"},
    };
    EXPECT_EQ(rows, expected);

    Dialog_Alarm empty(QStringLiteral("title"));
    empty.show();
    // Starts at -1 so that a table never read, or one without a model, is not mistaken for one
    // with 0 rows.
    int emptyRows = -1;
    // The first table left this true; without the reset the check below could not fail.
    opened = false;
    WhenTableOpens(
        [&emptyRows](Dialog_Base& frame) {
            emptyRows = TableModel(frame) != nullptr ? TableModel(frame)->rowCount() : -1;
            frame.reject();
        },
        &opened);
    PressBar(empty);
    EXPECT_TRUE(opened) << "an empty list still opens its table";
    EXPECT_EQ(emptyRows, 0);
}

// Three alarms are shown, then d4/disk and a newer d2/disk may arrive. Closing by the button takes
// off the shown d1 and d3 entries, but d2/disk/new differs from the shown d2/disk/t and stays;
// matching on device and kind alone would lose it.
TEST(UrgentAlarm, OnlyTheTablesCloseButtonTakesOffWhatItShowed)
{
    struct Case {
        const char* name;
        bool closeButton;
        bool arriveWhileOpen;
        std::vector<std::string> pending;
    } cases[] = {
        {"Escape keeps all", false, false, {"d1/disk/t", "d2/disk/t", "d3/clash/t"}},
        {"the close button empties", true, false, {}},
        // d2's disk alarm replaces the shown one: the newer alarm stays.
        {"alarms that came in meanwhile stay", true, true, {"d4/disk/t", "d2/disk/new"}},
        {"Escape keeps the arrivals too", false, true, {"d1/disk/t", "d3/clash/t", "d4/disk/t", "d2/disk/new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog_Alarm notice(QStringLiteral("title"));
        for (const char* dev : {"d1", "d2"}) notice.inSertAlarmList(Alarm(dev, "disk"));
        notice.inSertAlarmList(Alarm("d3", "clash"));
        notice.show();
        bool opened = false;
        WhenTableOpens(
            [&c, &notice](Dialog_Base& frame) {
                // These inserts run inside the table's loop, after it has opened, so they count as
                // arrivals the user was not shown.
                if (c.arriveWhileOpen) {
                    notice.inSertAlarmList(Alarm("d4", "disk"));
                    notice.inSertAlarmList(Alarm("d2", "disk", "new"));
                }
                if (c.closeButton) {
                    CloseWithTitleButton(frame);
                } else {
                    QTest::keyClick(&frame, Qt::Key_Escape);
                }
            },
            &opened);
        // Blocks until the callback has closed the table, which keeps the captured `c` and
        // `notice` valid and the pending list final for the checks.
        PressBar(notice);
        ASSERT_TRUE(opened);
        EXPECT_EQ(Pending(notice), c.pending);
        EXPECT_TRUE(notice.isHidden());
    }
}
