// The name dialog of a new custom layout: what OK refuses, and how long a name may get.
#include "VNAddCustomLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "XmlLanguage.h"
#include "vnCustomScreen.h"

namespace {

// Supplies the existing layouts whose names count as taken. The tests work the real dialog through
// its line edit and buttons, then read the outcome from the doneRequest signal, the application's
// tool tip and getName(). The dialogs are given the list itself and look at it again on OK, so it
// has to outlive them and may change while one is open.
struct Layouts
{
    Layouts()
    {
        for (const QString& name : {QStringLiteral("Big"), QStringLiteral("a&<\"b")}) {
            auto* layout = new vnCustomScreen();
            layout->m_name = name;
            list.append(layout);
        }
    }
    // Deletes whatever the list still holds, so only heap objects may remain in it at the end.
    ~Layouts() { qDeleteAll(list); }
    QList<vnCustomScreen*> list;
};

TEST(AddCustomLayout, OkRefusesEmptyAndTakenNames)
{
    Layouts layouts;
    // The accepted rows mark the limits of the refusal: names are compared whole and by letter
    // case, so "big" and "Big1" pass beside "Big", and a lone space is not trimmed to an empty
    // name.
    const struct
    {
        const char* name;
        QString typed;
        int refusal;  // interface string of the tool tip; 0: accepted
    } cases[] = {
        {"empty", QString(), 1292},
        {"a taken name", QStringLiteral("Big"), 1293},
        {"a taken name with markup characters", QStringLiteral("a&<\"b"), 1293},
        {"another letter case", QStringLiteral("big"), 0},
        {"a longer name", QStringLiteral("Big1"), 0},
        {"only a space", QStringLiteral(" "), 0},
        {"eight characters", QStringLiteral("12345678"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VNAddCustomLayout dialog(layouts.list);
        dialog.show();
        QList<ResultType> done;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject* out) {
            done << r;
            EXPECT_EQ(out, nullptr);
        });
        // The tool tip is shared by the whole application, so one left by an earlier case is told
        // to hide before OK is pressed.
        QToolTip::hideText();
        QTest::keyClicks(dialog.LayName, c.typed);
        dialog.BtnOK->click();
        if (c.refusal != 0) {
            // A refusal must not report a result; the tool tip is its only sign.
            EXPECT_TRUE(done.isEmpty());
            EXPECT_EQ(QToolTip::text(), LoadStringFromID(c.refusal));
        } else {
            EXPECT_EQ(done, QList<ResultType>{kResultFinished});
            EXPECT_EQ(dialog.getName(), c.typed);
        }
    }
    // The list is read when OK is pressed: a layout added meanwhile takes its name.
    VNAddCustomLayout dialog(layouts.list);
    dialog.LayName->setText(QStringLiteral("Late"));
    vnCustomScreen late;
    late.m_name = QStringLiteral("Late");
    layouts.list.append(&late);
    QToolTip::hideText();
    dialog.BtnOK->click();
    // The late layout lives on the stack and has to leave the list before the destructor of
    // Layouts deletes the entries.
    layouts.list.removeLast();
    EXPECT_EQ(QToolTip::text(), LoadStringFromID(1293));

    VNAddCustomLayout cancelled(layouts.list);
    QList<ResultType> done;
    QObject::connect(&cancelled, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject*) { done << r; });
    cancelled.LayName->setText(QStringLiteral("Fresh"));
    // Cancel reports its own result even though the typed name would have been accepted.
    cancelled.BtnCancel->click();
    EXPECT_EQ(done, QList<ResultType>{kResultCancelled});
}

TEST(AddCustomLayout, NameStopsAtEightCharacters)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    // The limit counts UTF-16 units, and a pair is never split. Three smiles after "abc" would
    // make 3 + 6 = 9 units; cutting at 8 would leave half a pair, so that half goes too and 7
    // units remain. After "abcdef" one smile fits exactly, 6 + 2 = 8.
    const struct
    {
        const char* name;
        QString before;
        int cursor;
        QString typed;
        QString pasted;
        QString expected;
    } cases[] = {
        {"a ninth typed character", QString(), 0, QStringLiteral("abcdefghi"), QString(), QStringLiteral("abcdefgh")},
        {"a ninth character typed in the middle", QStringLiteral("abcdefgh"), 1, QStringLiteral("X"), QString(),
         QStringLiteral("abcdefgh")},
        {"a pasted ten-character text", QString(), 0, QString(), QStringLiteral("0123456789"),
         QStringLiteral("01234567")},
        {"a paste after three characters", QStringLiteral("abc"), 3, QString(), QStringLiteral("0123456789"),
         QStringLiteral("abc01234")},
        {"a pair that fits", QStringLiteral("abcdef"), 6, QString(), smile, QStringLiteral("abcdef") + smile},
        {"a pair cut at the end", QStringLiteral("abcdefg"), 7, QString(), smile, QStringLiteral("abcdefg")},
        {"a pair cut in the middle", QStringLiteral("abcdefg"), 3, QString(), smile + smile,
         QStringLiteral("abcdefg")},
        {"pairs cut after three", QStringLiteral("abc"), 3, QString(), smile + smile + smile,
         QStringLiteral("abc") + smile + smile},
    };
    QList<vnCustomScreen*> none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VNAddCustomLayout dialog(none);
        dialog.show();
        dialog.LayName->setText(c.before);
        // Has to follow setText(), which moves the cursor to the end; the rows for the middle of a
        // name depend on it.
        dialog.LayName->setCursorPosition(c.cursor);
        QTest::keyClicks(dialog.LayName, c.typed);
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            // Confirms that the clipboard took the text, so that a platform clipboard failure is
            // not mistaken for a wrong cut.
            ASSERT_EQ(QApplication::clipboard()->text(), c.pasted);
            dialog.LayName->paste();
        }
        // Read without pressing OK: the limit applies while the name is being entered, not when it
        // is accepted.
        EXPECT_EQ(dialog.getName(), c.expected);
    }
}

}  // namespace
