// The tour plan name dialog: what can be typed or pasted, and which names OK refuses.
#include "VNModifyNameDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

namespace {

// Gives a null string when no popup exists, so that a comparison with an expected text fails
// instead of crashing.
QString lastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

// Typing and pasting are filtered differently. Typed characters are dropped one by one, so "Night
// 2!" becomes "Night2", while a paste with one bad character is refused whole: "c d" adds nothing
// to "Ab".
TEST(TourPlanNameDialog, OnlyLettersAndDigitsCanBeTypedOrPasted)
{
    const struct {
        const char* typed;
        const char* pasted;
        const char* kept;
    } cases[] = {
        {"Night 2!", "", "Night2"},
        {"Ab", "c d", "Ab"},
        {"Ab", "x'; DROP", "Ab"},
        {"Ab", "Cd9", "AbCd9"},
        {"a-b_c.d", "\xc3\xa9t\xc3\xa9", "abcd"},
    };
    for (const auto& c : cases) {
        VNModifyNameDialog dialog;
        dialog.show();
        dialog.m_pEditName->setFocus();
        QTest::keyClicks(dialog.m_pEditName, QString::fromUtf8(c.typed));
        // An empty entry means the case has no paste step.
        if (*c.pasted != '\0') {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            dialog.m_pEditName->paste();
        }
        EXPECT_EQ(dialog.getName(), QString::fromUtf8(c.kept)) << c.typed << " + " << c.pasted;
    }
}

TEST(TourPlanNameDialog, OkRefusesEmptyAndTakenNames)
{
    // Serves both columns, so it must differ from the toast ids and results used in the table.
    const int none = -2;
    const struct {
        const char* name;
        int toast;   // the string shown, or none
        int result;  // what the dialog asked its frame, or none
    } cases[] = {
        {"", VNModifyNameDialog::kTextEmptyName, none},
        {"Plan0", VNModifyNameDialog::kTextNameTaken, none},
        {"Night", VNModifyNameDialog::kTextNameTaken, none},
        {"night", none, kResultFinished},
        {"Day", none, kResultFinished},
    };
    // Were the two texts equal, the toast check could not tell the two refusals apart.
    ASSERT_NE(LoadStringFromID(VNModifyNameDialog::kTextEmptyName), LoadStringFromID(VNModifyNameDialog::kTextNameTaken));
    for (const auto& c : cases) {
        VNModifyNameDialog dialog;
        // The comparison respects case: "Night" is taken while "night" is accepted.
        dialog.setNameList({QStringLiteral("Plan0"), QStringLiteral("Night")}, QString::fromLatin1(c.name));
        int result = none;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&result](ResultType r, QObject*) { result = r; });
        *Msg() << ToastKind::Success << QStringLiteral("-");
        dialog.m_pBtnOK->click();
        EXPECT_EQ(result, c.result) << c.name;
        // The "-" toast is put up before the click, so reading it back means that OK showed no
        // toast.
        EXPECT_EQ(lastToast(), c.toast == none ? QStringLiteral("-") : LoadStringFromID(c.toast)) << c.name;
        EXPECT_EQ(dialog.getName(), QString::fromLatin1(c.name)) << "the text stays as typed";
    }
    // Cancel needs no valid name: it is pressed here on a dialog without a name list.
    VNModifyNameDialog dialog;
    int result = none;
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&result](ResultType r, QObject*) { result = r; });
    dialog.m_pBtnCancel->click();
    EXPECT_EQ(result, kResultCancelled);
}

}  // namespace
