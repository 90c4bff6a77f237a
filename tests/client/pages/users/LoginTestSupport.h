#pragma once

// Helpers of the login dialog's tests: the user services of the service locator on the test
// program's database (emptied users and remembered logins for every test), the dialog's
// widgets found as an operator finds them, and the operator's typing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include <memory>

#include "VNComboBox.h"
#include "Widget_UserLogin.h"

namespace logintest {

// Runs a statement on the database worker and waits.
bool Exec(const QString& sql);
// The rows of a select, each as its column values joined with "|".
QStringList Rows(const QString& sql);

// Stores an account with this plain password (type 0 super user, 1 ordinary).
::testing::AssertionResult AddUser(const QString& name, const QString& password, int type);

// Every test: complete edition, no users, no remembered logins, fresh user services.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// One login dialog, with the widgets an operator sees.
struct Dialog
{
    explicit Dialog(bool switchUser = false);

    QWidget* page(int index) const;
    QLabel* accountTips() const;
    QLabel* deviceTips() const;
    QPushButton* accountLogin() const;
    QPushButton* deviceLogin() const;
    QCheckBox* pageCheckBox(int page, int textId) const;
    VNComboBox* names() const;
    QLineEdit* password() const;
    QAction* accountEye() const;
    VNComboBox* addresses() const;
    QLineEdit* field(const char* name) const;
    QPushButton* modeButton(int textId) const;
    int currentPage() const;

    // Replaces the text of a line edit as typed keys (each key one edit).
    static void Type(QLineEdit* edit, const QString& text);
    // Fills page 1 as typed.
    void FillDevice(const QString& address, int port, const QString& user, const QString& password, bool remember);

    std::unique_ptr<Widget_UserLogin> widget;
    // What the dialog reported with doneRequest: results and result objects.
    QList<int> results;
    QList<QObject*> resultObjects;
};

}  // namespace logintest
