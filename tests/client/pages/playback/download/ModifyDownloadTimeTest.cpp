// The download time range dialog: which typed times it accepts for either end, which toast a
// refused one gets, and the texts it shows for an empty end.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnModifyDownloadTime.h"

namespace {

// Results a dialog ended with, in order.
struct DoneResults {
    // The lambda writes through this and has no other context, so the dialog must not emit
    // doneRequest after this object is gone. Declaring it after the dialog gives that order, since
    // locals are destroyed in reverse.
    explicit DoneResults(Widget_DialogBase& dialog)
    {
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [this](ResultType r, QObject*) { values.append(r); });
    }
    QList<int> values;
};

// With no popup the result is a null string, which differs from the "-" placeholder, so a vanished
// toast fails the accepted cases too.
QString lastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

// The outer bounds are 10:00:00 to 10:59:59, both inclusive, while the other end of the range is
// exclusive. With an end of 10:30:00, a start of 10:29:59 passes and 10:30:00 gets toast 1250;
// with a start of 10:00:00, an end of 10:00:01 passes and 10:00:00 gets 1249.
TEST(ModifyDownloadTime, OkAcceptsOnlyTimesInsideTheBounds)
{
    const struct {
        bool isStart;
        const char* start;
        const char* end;
        QTime typed;
        int refusal; // 0: accepted
    } cases[] = {
        {true, "10:10:00", "10:30:00", QTime(9, 59, 59), 1247},
        {true, "10:10:00", "10:30:00", QTime(10, 0, 0), 0},
        {true, "10:10:00", "10:30:00", QTime(10, 29, 59), 0},
        {true, "10:10:00", "10:30:00", QTime(10, 30, 0), 1250},
        {false, "10:00:00", "10:20:00", QTime(10, 0, 0), 1249},
        {false, "10:00:00", "10:20:00", QTime(10, 0, 1), 0},
        {false, "10:00:00", "10:20:00", QTime(10, 59, 59), 0},
        {false, "10:00:00", "10:20:00", QTime(11, 0, 0), 1248},
        // An empty or garbled start is no bound for the end.
        {false, "", "10:20:00", QTime(0, 0, 0), 0},
        {false, "1O:00", "10:20:00", QTime(0, 0, 1), 0},
        // A garbled end refuses every start.
        {true, "10:10:00", "xx", QTime(10, 20, 0), 1250},
    };
    for (const auto& c : cases) {
        vnModifyDownloadTime dialog(QString::fromLatin1(c.start), QString::fromLatin1(c.end), QTime(10, 0, 0),
                                    QTime(10, 59, 59), c.isStart);
        DoneResults results(dialog);
        // A reference, not a copy: the click further down appends to the same list.
        const QList<int>& done = results.values;
        // After the time is set, a "-" toast is raised as a marker, so that a toast left by an
        // earlier case cannot be taken for this one's.
        dialog.SetTime(c.typed);
        *Msg() << ToastKind::Success << QStringLiteral("-");
        // Both buttons share one object name, so position tells them apart: 0 is OK and 1 is
        // Cancel. value() gives null when the button is missing, which the assertion then catches.
        auto* ok = dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn")).value(0);
        ASSERT_NE(ok, nullptr);
        ok->click();
        const QString what = c.typed.toString() + (c.isStart ? " start" : " end");
        if (c.refusal == 0) {
            // Comparing the whole list also fails a dialog that ends twice.
            EXPECT_EQ(done, QList<int>{kResultFinished}) << what.toStdString();
            EXPECT_EQ(dialog.getTime(), c.typed.toString(QStringLiteral("hh:mm:ss")));
            // The marker is still showing, so acceptance raised no toast of its own.
            EXPECT_EQ(lastToast(), QStringLiteral("-"));
        } else {
            // A refusal leaves the dialog open: no result is reported, only the toast changes.
            EXPECT_TRUE(done.isEmpty()) << what.toStdString();
            EXPECT_EQ(lastToast(), LoadStringFromID(c.refusal)) << what.toStdString();
        }
    }
}

TEST(ModifyDownloadTime, EmptyEndShowsTheMaximumAndCancelEndsWithMinusOne)
{
    vnModifyDownloadTime start(QStringLiteral("10:10:00"), QString(), QTime(10, 0, 0), QTime(10, 59, 59), true);
    EXPECT_EQ(start.endLabel()->text(), QStringLiteral("10:59:59"));
    EXPECT_EQ(start.rangeLabel()->text(), QStringLiteral("10:00:00~10:59:59"));
    EXPECT_EQ(start.timeEdit()->time(), QTime(10, 10, 0));

    // When the end is edited, the range begins at the chosen start, 10:10:00, instead of the
    // minimum, and the editor is preset to the maximum because no end was given.
    vnModifyDownloadTime end(QStringLiteral("10:10:00"), QString(), QTime(10, 0, 0), QTime(10, 59, 59), false);
    EXPECT_EQ(end.rangeLabel()->text(), QStringLiteral("10:10:00~10:59:59"));
    EXPECT_EQ(end.timeEdit()->time(), QTime(10, 59, 59));
    DoneResults results(end);
    end.findChildren<QPushButton*>(QStringLiteral("tablebtn")).value(1)->click();
    EXPECT_EQ(results.values, QList<int>{kResultCancelled});
}

} // namespace
