/*
 * Prepares the database, the channel tree and the users services for the account tests, and
 * replaces modal dialogs by a function of the test. SetUp stores admin before it creates the
 * services and logs in, then installs the dialog runner, which shows each dialog and returns what
 * answer gives. Writes may land late, so Settles polls the database through a read function, while
 * toasts are read from the message helper's current popup. Tests that change the stored users
 * reload the shared list through Init, as loginAs and addOrdinary do.
 */
#include "AccountTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QPushButton>
#include <QSqlQuery>
#include <QVariant>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "VNWindBase.h"
#include "Widget_Account_Add.h"
#include "Widget_ConfirmBox.h"
#include "Widget_Popup.h"
#include "WorkerQueries.h"
#include "vnAccountTableModel.h"
#include "vnItemData.h"

namespace accounttest {

// A NULL column becomes an empty text, so the values 1 and NULL read "1|".
QStringList Rows(const QString& sql, const QVariantList& values)
{
    QStringList rows;
    for (const QVariantList& row : tabletest::Select(sql, values)) {
        QStringList columns;
        for (const QVariant& value : row) {
            columns << value.toString();
        }
        rows << columns.join('|');
    }
    return rows;
}

// A user from addOrdinary gives four rows, the first being "11|1|1|1|1|1|1|1|1": the channel and
// its eight rights.
QStringList RightRows(qint64 userId)
{
    return Rows(QStringLiteral("SELECT GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
                               "DownloadRecord, RemoteRecord, LocalPlayBack FROM TChannelRight WHERE UserID = ? "
                               "ORDER BY GroupChannelID"),
                {userId});
}

::testing::AssertionResult Settles(const std::function<QStringList()>& read, const QStringList& expected)
{
    QElapsedTimer timer;
    timer.start();
    QStringList rows = read();
    // The first read comes without a wait, so rows already right cost no time. qWait keeps the
    // event loop running, and each wait is followed by a read, so the last rows seen are the ones
    // judged and reported.
    while (rows != expected && timer.elapsed() < 5000) {
        QTest::qWait(20);
        rows = read();
    }
    if (rows == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rows: [" << rows.join(QStringLiteral(", ")).toStdString()
                                         << "], expected: [" << expected.join(QStringLiteral(", ")).toStdString()
                                         << "]";
}

void clearToast()
{
    // Deleting a null popup does nothing. lastToast relies on popup() being null after this until
    // another toast is shown.
    delete Msg()->popup();
}

QString lastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

void tick(quint64 channelId, bool on)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    vnChannelData* channel = model->getChForID(channelId);
    // Ends only this function; the calling test goes on unless it checks for fatal failures
    // itself.
    ASSERT_NE(channel, nullptr);
    model->setData(model->getModelIndex(channel), on ? Qt::Checked : Qt::Unchecked, vnItemData::kRoleRightsCheck);
}

int shownState(quint64 channelId)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    vnChannelData* channel = model->getChForID(channelId);
    // -1 marks a channel missing from the tree and cannot be mistaken for a check state, which is
    // 0, 1 or 2.
    return channel == nullptr ? -1 : model->data(model->getModelIndex(channel), vnItemData::kRoleRightsCheck).toInt();
}

void AccountTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(userstest::UsersTest::SetUp());
    // Lets the type travel in queued signals and be recorded by signal spies.
    qRegisterMetaType<ResultType>("ResultType");
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TSystemLog")));
    tree.load({{1, 0, "root"}, {2, 1, "DVR"}},
              {{kChannels[0], 2, 7, 0}, {kChannels[1], 2, 7, 1}, {kChannels[2], 2, 7, 2}, {kChannels[3], 2, 7, 3}});
    adminId = userstest::InsertAccount(QStringLiteral("admin"), QLatin1String(kAdminPassword), 0);
    ASSERT_NE(adminId, 0);
    Model_ServiceLocator::createUserServices();
    loginAs(QStringLiteral("admin"));
    // The runner is static and holds this fixture's pointer, so TearDown has to take it out before
    // the fixture is destroyed.
    VNWindBase::setDialogRunner([this](QDialog& dialog) {
        ++dialogs;
        if (!answer) {
            ADD_FAILURE() << "an unexpected dialog";
            return -1;
        }
        // The dialog is shown and its pending events are handled first, so answer finds it laid
        // out. No exec() runs here: answer must finish the dialog itself.
        dialog.show();
        QApplication::processEvents();
        return answer(dialog);
    });
    clearToast();
}

void AccountTest::TearDown()
{
    VNWindBase::setDialogRunner(nullptr);
    userstest::UsersTest::TearDown();
}

void AccountTest::loginAs(const QString& name)
{
    VNUserTable table;
    VNUser* user = table.getUser(name);
    ASSERT_NE(user, nullptr) << name.toStdString();
    Model_ServiceLocator::setCurUser(user);
    // The order matters: current user first, then the reloaded list, and the signal last, so that
    // pages refreshing on it read the new state.
    Model_ServiceLocator::getUsers()->Init();
    emit Model_ServiceLocator::getUsers()->curUserChangeSingal();
}

qint64 AccountTest::addOrdinary(const QString& name, const QString& password)
{
    const qint64 id = userstest::InsertAccount(name, password, 1);
    for (quint64 channel : kChannels) {
        tabletest::Exec(QStringLiteral("INSERT INTO TChannelRight VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)"),
                        {id, channel});
    }
    // The rows were written behind the services' back; without the reload the shared list would
    // not know the new user.
    Model_ServiceLocator::getUsers()->Init();
    return id;
}

Widget_Account_Add* editorOf(QDialog& dialog)
{
    return dialog.findChild<Widget_Account_Add*>();
}

bool pressYes(QDialog& dialog)
{
    auto* box = dialog.findChild<Widget_ConfirmBox*>();
    if (box == nullptr) {
        return false;
    }
    // Yes is the box's first push button.
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    if (buttons.isEmpty()) {
        return false;
    }
    // A new dialog's result is 0, the same as Rejected. With -1 set first, any other result
    // afterwards comes from the click.
    dialog.setResult(-1);
    buttons.first()->click();
    return true;
}

}  // namespace accounttest
