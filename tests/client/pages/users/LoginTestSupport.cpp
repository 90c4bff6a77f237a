/*
 * Drives the login dialog for tests and prepares the database and user services it works on. The
 * fixture empties the tables first and then creates the services; AddUser goes through those
 * services, while Exec and Rows reach the database directly. A Dialog owns one login widget,
 * records its doneRequest signals, and looks widgets up afresh on each call by object name or
 * interface text. Lookups that find nothing give null, and callers have to allow for that. Typing
 * is simulated key by key, so the dialog reacts as it would to an operator.
 */
#include "LoginTestSupport.h"

#include <QAction>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

#include "DataBaseWrap.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

namespace logintest {

bool Exec(const QString& sql)
{
    return DataBaseWrap::getDbWrap()->sendSqlexec(sql, {}, sqlCallback());
}

// A failed select gives an empty list, just like one without rows. A null column appears as empty
// text.
QStringList Rows(const QString& sql)
{
    QStringList rows;
    // The list is captured by reference, which relies on the callback having run before
    // sendSqlexec returns.
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, {}, [&rows](QSqlQuery* q, bool ok) {
        while (ok && q->next()) {
            QStringList values;
            for (int i = 0; i < q->record().count(); ++i) {
                values << q->value(i).toString();
            }
            rows << values.join('|');
        }
    });
    return rows;
}

::testing::AssertionResult AddUser(const QString& name, const QString& password, int type)
{
    auto* user = new VNUser;
    user->m_strName = name;
    user->m_strPassword = PasswordCipher::MEncrypt(password);
    user->m_nType = quint8(type);
    // The length is that of the plain password, in QString characters, not of the enciphered text.
    user->m_nPwdLength = password.size();
    // A refused user still belongs to this function and is deleted here; an accepted one is left
    // to the service.
    if (!Model_ServiceLocator::getUsers()->addUser(user)) {
        delete user;
        return ::testing::AssertionFailure() << "could not add " << name.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// A failed assertion here makes the test framework skip the test body, though TearDown still runs.
void LoginTest::SetUp()
{
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM TUser")));
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM TUserForCMSLogin")));
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM TDevForCMSLogin")));
    Model_ServiceLocator::getSettings()->m_bCompleteVersion = true;
    // Comes after the deletes, so that whatever the services read on creation holds nothing from
    // an earlier test.
    Model_ServiceLocator::createUserServices();
    ASSERT_NE(Model_ServiceLocator::getUsers(), nullptr);
    ASSERT_NE(Model_ServiceLocator::getDevForCMSLogins(), nullptr);
}

void LoginTest::TearDown()
{
    Model_ServiceLocator::destroyUserServices();
    Model_ServiceLocator::vn_nLoginType = 0;
}

Dialog::Dialog(bool switchUser)
    : widget(new Widget_UserLogin(nullptr, switchUser))
{
    // The lambda writes through this, so a Dialog has to stay at the address where it was built.
    QObject::connect(widget.get(), &Widget_DialogBase::doneRequest, widget.get(), [this](ResultType r, QObject* o) {
        results << int(r);
        resultObjects << o;
    });
}

QWidget* Dialog::page(int index) const
{
    // The object names do not follow the page order: index 2 is plain "page". The index is not
    // checked and must be 0 to 2.
    static const char* const kPages[] = {"page_3", "page_4", "page"};
    return widget->findChild<QWidget*>(QLatin1String(kPages[index]));
}

QLabel* Dialog::accountTips() const
{
    // Both login pages have a label of this name, so the search starts at the page and not at the
    // whole dialog.
    return page(0)->findChild<QLabel*>(QStringLiteral("LabelRedTip"));
}

QLabel* Dialog::deviceTips() const
{
    return page(1)->findChild<QLabel*>(QStringLiteral("LabelRedTip"));
}

QPushButton* Dialog::accountLogin() const
{
    return page(0)->findChild<QPushButton*>(QStringLiteral("LoginBtn"));
}

QPushButton* Dialog::deviceLogin() const
{
    return page(1)->findChild<QPushButton*>(QStringLiteral("LoginBtn"));
}

QCheckBox* Dialog::pageCheckBox(int index, int textId) const
{
    for (QCheckBox* box : page(index)->findChildren<QCheckBox*>()) {
        if (box->text() == LoadStringFromID(textId)) {
            return box;
        }
    }
    return nullptr;
}

VNComboBox* Dialog::names() const
{
    return widget->findChild<VNComboBox*>(QStringLiteral("m_EdtAccountName"));
}

QLineEdit* Dialog::password() const
{
    return widget->findChild<QLineEdit*>(QStringLiteral("m_EdtAccountPwd"));
}

QAction* Dialog::accountEye() const
{
    // The trailing action of the password field: the eye.
    const QList<QAction*> actions = password()->actions();
    return actions.isEmpty() ? nullptr : actions.first();
}

VNComboBox* Dialog::addresses() const
{
    return widget->findChild<VNComboBox*>(QStringLiteral("m_EdtDeviceIP"));
}

QLineEdit* Dialog::field(const char* name) const
{
    return widget->findChild<QLineEdit*>(QLatin1String(name));
}

QPushButton* Dialog::modeButton(int textId) const
{
    for (QPushButton* button : widget->findChildren<QPushButton*>(QStringLiteral("LBtnLogin"))) {
        if (button->text() == LoadStringFromID(textId)) {
            return button;
        }
    }
    return nullptr;
}

int Dialog::currentPage() const
{
    // The cast is unchecked and needs GetStackWidget to return a QStackedWidget.
    return static_cast<QStackedWidget*>(widget->GetStackWidget())->currentIndex();
}

void Dialog::Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting everything makes the Delete key remove the old text in one edit; an empty new text
    // then leaves the field empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Dialog::FillDevice(const QString& address, int port, const QString& user, const QString& pwd, bool remember)
{
    Type(addresses()->lineEdit(), address);
    Type(field("m_EdtDevicePort"), QString::number(port));
    Type(field("m_EdtDeviceName"), user);
    Type(field("m_EdtDevicePwd"), pwd);
    // Sets the state instead of clicking, so the result does not depend on whether the box was
    // already checked.
    pageCheckBox(1, 971)->setChecked(remember);
}

}  // namespace logintest
