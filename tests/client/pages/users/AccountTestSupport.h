#pragma once

// Helpers of the account page's and editor's tests: the users services on the test program's
// database with the super user "admin" logged in, a tree of one device group with four
// channels in the service locator, dialogs answered by a function of the test, and toasts read
// as the operator sees them.

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "TreeTestSupport.h"
#include "UsersTestSupport.h"

class VNUser;
class Widget_Account_Add;

namespace accounttest {

// Group-channel ids of the fixture tree's four channels, IP1 to IP4.
constexpr quint64 kChannels[] = {11, 12, 13, 14};
constexpr const char* kAdminPassword = "Admin1234";

// Rows of a statement on the worker, each as its columns joined with "|".
QStringList Rows(const QString& sql, const QVariantList& values = {});
// TChannelRight of a user, "GroupChannelID|LiveView|PTZControl|...|LocalPlayBack" in id order.
QStringList RightRows(qint64 userId);

// Reads until the rows equal expected (queued writes land a little later); fails with the
// last read after five seconds.
::testing::AssertionResult Settles(const std::function<QStringList()>& read, const QStringList& expected);

// The text of the last toast since clearToast(); empty when none was shown.
void clearToast();
QString lastToast();

// Ticks a node of the tree for the editor's shown right kind, as its delegate does.
void tick(quint64 channelId, bool on);
int shownState(quint64 channelId);

class AccountTest : public userstest::UsersTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in as the user of that name (the stored user becomes current; the list follows).
    void loginAs(const QString& name);
    // Stores an ordinary user with full rights on the four channels; its ID.
    qint64 addOrdinary(const QString& name, const QString& password);

    // Every dialog the page runs goes to answer, with the dialog shown; its result is the
    // dialog's. Unset, a dialog ends with -1 and is counted as a failure.
    std::function<int(QDialog&)> answer;
    int dialogs = 0;

    treetest::CheckedTree tree;
    qint64 adminId = 0;
};

// The editor inside a dialog the page runs; null for another dialog.
Widget_Account_Add* editorOf(QDialog& dialog);
// Presses the confirm box's Yes in the dialog; false when it shows none.
bool pressYes(QDialog& dialog);

}  // namespace accounttest
