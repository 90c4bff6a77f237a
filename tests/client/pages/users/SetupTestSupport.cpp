/*
 * Lets tests operate two-page dialogs and control what the database holds and refuses. Widgets are
 * located by object name within a page, and buttons by their interface text as well; a failed
 * lookup gives null, -1 or a marker text. DoneLog collects the results a dialog reports.
 * FailWrites installs triggers whose names begin with "test", and the fixture relies on that
 * prefix to remove them before and after each test.
 */
#include "SetupTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "Model_MsgHelper.h"
#include "PasswordCipher.h"
#include "TablesTestSupport.h"
#include "Widget_DialogBase.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

namespace setuptest {

int CurrentPage(QWidget& dialog)
{
    auto* stack = dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    return stack == nullptr ? -1 : stack->currentIndex();
}

QWidget* Page(QWidget& dialog, int index)
{
    // Any index other than 0 selects the second page.
    return dialog.findChild<QWidget*>(index == 0 ? QStringLiteral("page") : QStringLiteral("page_2"));
}

QLabel* Tip(QWidget& dialog, int page)
{
    QWidget* p = Page(dialog, page);
    return p == nullptr ? nullptr : p->findChild<QLabel*>(QStringLiteral("LabelRedTip"));
}

QPushButton* Button(QWidget& dialog, int page, int stringId)
{
    QWidget* p = Page(dialog, page);
    if (p == nullptr) {
        return nullptr;
    }
    // The buttons share one object name, so the text decides which is meant.
    for (QPushButton* b : p->findChildren<QPushButton*>(QStringLiteral("tablebtn"))) {
        if (b->text() == LoadStringFromID(stringId)) {
            return b;
        }
    }
    return nullptr;
}

void Type(QWidget& dialog, const char* field, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_NE(edit, nullptr) << field;
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Set(QWidget& dialog, const char* field, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    // Setting the text bypasses validators and emits textChanged but not textEdited, unlike typed
    // keys.
    edit->setText(text);
}

QString FieldText(QWidget& dialog, const char* field)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
    // The marker text keeps a missing field apart from an empty one.
    return edit == nullptr ? QStringLiteral("<no field>") : edit->text();
}

DoneLog::DoneLog(QWidget* content)
{
    auto* dialog = qobject_cast<Widget_DialogBase*>(content);
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
        // The lambda keeps a pointer to this log, so the log must not be moved and must exist
        // whenever the dialog reports.
        QObject::connect(dialog, &Widget_DialogBase::doneRequest,
                         [this](ResultType r, QObject* o) { m_results.emplace_back(int(r), o); });
    }
}

QString Marker()
{
    return QStringLiteral("marker toast");
}

void MarkToasts()
{
    *Msg() << ToastKind::Success << Marker();
}

QList<QVariantList> AnswerRows()
{
    return tabletest::Select(QStringLiteral("SELECT QuestionID, Answer FROM TUserPwdSecurity"));
}

// Takes plain answers and stores them enciphered. It stops at the first failed insert, leaving
// earlier rows in place.
bool StoreAnswers(const QList<QPair<int, QString>>& plainAnswers)
{
    for (const auto& answer : plainAnswers) {
        if (!tabletest::Exec(QStringLiteral("INSERT INTO TUserPwdSecurity(QuestionID, Answer) VALUES(?, ?)"),
                             {answer.first, PasswordCipher::MEncrypt(answer.second)})) {
            return false;
        }
    }
    return true;
}

bool FailWrites(const QString& table, const QString& operation, const QString& when)
{
    // Gives each trigger its own name, so a test can install several. The first call for updates
    // of TUser yields test_fail_1 BEFORE UPDATE ON TUser WHEN 1, which applies to every updated
    // row.
    static int counter = 0;
    return tabletest::Exec(QStringLiteral("CREATE TRIGGER test_fail_%1 BEFORE %2 ON %3 WHEN %4 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                               .arg(++counter)
                               .arg(operation, table, when));
}

void UsersPagesTest::SetUp()
{
    // Triggers go first, since a leftover one that blocks deletes would make the cleanup below
    // fail.
    for (const QVariantList& trigger :
         tabletest::Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'test%'"))) {
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER ") + trigger.value(0).toString()));
    }
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TUser")));
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TUserPwdSecurity")));
}

void UsersPagesTest::TearDown()
{
    for (const QVariantList& trigger :
         tabletest::Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'test%'"))) {
        // An expectation instead of an assertion, so one failed drop does not keep the remaining
        // triggers in place.
        EXPECT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER ") + trigger.value(0).toString()));
    }
}

}  // namespace setuptest
