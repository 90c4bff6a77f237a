// The page that collects a new device password twice and hands it on.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "XmlLanguage.h"
#include "widget_ChangePwd.h"

namespace {

// Several buttons may share the object name, so the text decides; null when none matches.
QPushButton* buttonWithText(QWidget& form, int stringId)
{
    for (QPushButton* b : form.findChildren<QPushButton*>(QStringLiteral("tablebtn"))) {
        if (b->text() == LoadStringFromID(stringId)) {
            return b;
        }
    }
    return nullptr;
}

// Each case gets a new page, so neither a tip nor a signal carries over. The comparison is
// case-sensitive: "Secret" against "secret" is refused like an empty field, with the same tip,
// text 943.
TEST(ChangePasswordPage, HandsOnOnlyTwoEqualNonEmptyTexts)
{
    const struct {
        const char* newPwd;
        const char* confirm;
        bool handedOn;
    } cases[] = {
        {"", "", false},
        {"secret", "", false},
        {"", "secret", false},
        {"Secret", "secret", false},
        {"a b+;'\"&:", "a b+;'\"&:", true},  // anything, blanks included, of any length
        {"x", "x", true},
    };
    for (const auto& c : cases) {
        widget_ChangePwd page;
        QSignalSpy spy(&page, &widget_ChangePwd::changePwd);
        page.findChild<QLineEdit*>(QStringLiteral("m_pEdtNewPwd"))->setText(QString::fromLatin1(c.newPwd));
        page.findChild<QLineEdit*>(QStringLiteral("m_pEdtConPwd"))->setText(QString::fromLatin1(c.confirm));
        QPushButton* ok = buttonWithText(page, 754);
        ASSERT_NE(ok, nullptr);
        ok->click();
        QLabel* tip = page.findChild<QLabel*>(QStringLiteral("LabelRedTip"));
        ASSERT_NE(tip, nullptr);
        if (c.handedOn) {
            ASSERT_EQ(spy.size(), 1) << c.newPwd;
            EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(c.newPwd));
            EXPECT_TRUE(tip->text().isEmpty());
            // A second click hands the text on again: the page neither clears its fields nor locks
            // itself after the first.
            ok->click();
            EXPECT_EQ(spy.size(), 2);
        } else {
            // Both texts are printed, since either one may be the reason for the refusal.
            EXPECT_EQ(spy.size(), 0) << c.newPwd << "/" << c.confirm;
            EXPECT_EQ(tip->text(), LoadStringFromID(943));
        }
    }
}

// Both fields hold equal, valid text, so the empty text can only come from Cancel. A receiver can
// tell the two buttons apart by it, because OK hands on nothing when the fields are empty.
TEST(ChangePasswordPage, CancelHandsOnOneEmptyText)
{
    widget_ChangePwd page;
    QSignalSpy spy(&page, &widget_ChangePwd::changePwd);
    page.findChild<QLineEdit*>(QStringLiteral("m_pEdtNewPwd"))->setText(QStringLiteral("typed"));
    page.findChild<QLineEdit*>(QStringLiteral("m_pEdtConPwd"))->setText(QStringLiteral("typed"));
    QPushButton* cancel = buttonWithText(page, 28);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toString().isEmpty());
}

}  // namespace
