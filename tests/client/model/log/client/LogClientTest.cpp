// The whole client against the device simulator leaves its log rows: the login at start, a
// live preview opened and closed, a lock and an unlock, a disk alarm of the device; a login
// straight to the device leaves none. Rows are read over a connection of the test's own
// from the client's database file.
//
// Each test starts its own client, so each runs in a process of its own (ctest runs them
// one by one). Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <vector>

#include "DeviceIteminfo.h"
#include "EagerAlarm.h"
#include "GlobalArg.h"
#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "PreviewVideoFrame.h"
#include "SimConsole.h"
#include "TitleBar.h"
#include "VNMainWindowBridge.h"
#include "VNPreview.h"
#include "VNUser.h"
#include "VNVideoScreen.h"
#include "Widget_Account_Lock.h"
#include "vnAccountTableModel.h"
#include "vnChannelData.h"
#include "vnDataBase.h"

namespace {

using namespace liveview_client;

// How long a test waits for a row an action leaves: the database worker stores it when a
// loaded machine lets it.
constexpr int kRowWaitMs = 20000;
// An absence is looked for this long: rows are stored within it on an idle machine.
constexpr int kAbsenceMs = 2500;
constexpr const char* kSuperPassword = "Adm1n-pw";  // the password the client folder was made with

// All rows of a select on the client's database file, each as its column values.
QList<QVariantList> Select(const QString& sql)
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("logcheck"));
        db.setDatabaseName(vnDataBase::databaseFileFor(*GlobalArg::settingConfigPath()));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantList row;
                    for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
                    rows << row;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("logcheck"));
    return rows;
}

QList<QVariantList> Rows(const char* table, const char* columns)
{
    return Select(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(QLatin1String(columns), QLatin1String(table)));
}

std::string Describe(const QList<QVariantList>& rows)
{
    QStringList lines;
    for (const QVariantList& row : rows) {
        QStringList values;
        for (const QVariant& v : row) values << v.toString();
        lines << values.join(QStringLiteral(", "));
    }
    return QStringLiteral("rows:\n%1").arg(lines.join(QLatin1Char('\n'))).toStdString();
}

template <typename T>
T* findWidget()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(top)) return found;
        if (auto* found = top->findChild<T*>()) return found;
    }
    return nullptr;
}

// Locks from the title bar and unlocks with password; whether the lock screen let it in.
bool lockAndUnlock(const QString& password)
{
    auto* bar = findWidget<TitleBar>();
    if (bar == nullptr || !QMetaObject::invokeMethod(bar, "openlock")) {
        ADD_FAILURE() << "no title bar to lock from";
        return false;
    }
    Widget_Account_Lock* lock = nullptr;
    const auto shown = [&] { return (lock = findWidget<Widget_Account_Lock>()) != nullptr && lock->isVisible(); };
    if (!liveclient::WaitUntil(shown, kPictureWaitMs)) {
        ADD_FAILURE() << "no lock screen shown";
        return false;
    }
    auto* field = lock->findChild<QLineEdit*>(QStringLiteral("lineedit"));
    auto* button = lock->findChild<QPushButton*>(QStringLiteral("tablebtn"));
    if (field == nullptr || button == nullptr) {
        ADD_FAILURE() << "the lock screen has no password field or button";
        return false;
    }
    QSignalSpy unlocked(lock, &Widget_Account_Lock::UnlockApp);
    field->setText(password);
    button->click();
    return unlocked.size() == 1;
}

// Stands in for the main window's alarm dialog, which the disk alarm needs before it is
// recorded.
class AlarmDialogStandIn : public VNMainWindowBridge
{
public:
    bool hasAlarmDialog() const override { return true; }
    void showAlarmDialog() override {}
    void inSertAlarmList(const EagerAlarm& alarm) override { alarms.push_back(alarm); }
    std::vector<EagerAlarm> alarms;
};

TEST(LogClient, LoginPreviewLockAndUnlockLeaveTheirRows)
{
    runClient([](Live& live) {
        // The start's automatic login records nothing; the login dialog's login does.
        vnAccountTableModel* users = Model_ServiceLocator::getUsers();
        ASSERT_NE(users, nullptr);
        const QString admin = Model_ServiceLocator::getCurUser()->m_strName;
        const QString password = PasswordCipher::MEncrypt(QLatin1String(kSuperPassword));
        ASSERT_TRUE(users->userlogin(admin, password, false, false, false));
        vnChannelData* ip2 = live.channels.at(1);
        doubleClick(live.tree, ip2);
        ASSERT_FALSE(live.grid->m_videos.isEmpty());
        PreviewVideoFrame* cell = live.grid->m_videos.at(0);
        ASSERT_TRUE(waitPaints(cell));
        cell->stopPreview(true);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return live.run.sim().ActiveStreamCount() == 0; }, 10000));
        ASSERT_TRUE(lockAndUnlock(QLatin1String(kSuperPassword)));

        const qint64 user = Model_ServiceLocator::getCurUser()->m_nID;
        const QList<QVariantList> system = {{user, 1, QStringLiteral("1")},
                                            {user, 3, QStringLiteral("3")},
                                            {user, 4, QStringLiteral("4")}};
        EXPECT_TRUE(liveclient::WaitUntil([&] { return Rows("TSystemLog", "UserID, LogType, Content") == system; },
                                          kRowWaitMs))
            << Describe(Rows("TSystemLog", "UserID, LogType, Content"));
        const QList<QVariantList> operations = {
            {user, 5, QStringLiteral("3"), qint64(ip2->m_nID), qint64(ip2->m_nGroupID), ip2->itemName()},
            {user, 5, QStringLiteral("4"), qint64(ip2->m_nID), qint64(ip2->m_nGroupID), ip2->itemName()}};
        const char* const columns = "UserID, LogType, Content, GroupChannelID, GroupID, ChannelName";
        EXPECT_TRUE(liveclient::WaitUntil([&] { return Rows("TOperationLog", columns) == operations; }, kRowWaitMs))
            << Describe(Rows("TOperationLog", columns));
        // The operation log keeps no device ID.
        EXPECT_TRUE(Select(QStringLiteral("SELECT GroupDeviceID FROM TOperationLog")).isEmpty());
        EXPECT_TRUE(Select(QStringLiteral("SELECT name FROM pragma_table_info('TOperationLog') "
                                          "WHERE name = 'GroupDeviceID'")).isEmpty());
    });
}

TEST(LogClient, TheDevicesDiskAlarmLeavesAGroupLevelAlarmRow)
{
    runClient([](Live& live) {
        AlarmDialogStandIn dialog;
        VNMainWindowBridge::install(&dialog);
        devsim::CSimConsole console(live.run.sim());
        ASSERT_EQ(console.Execute("hdd 3 SN-0042"), "ok: hdd 3 SN-0042");
        EXPECT_TRUE(liveclient::WaitUntil([&] { return dialog.alarms.size() == 1; }, kRowWaitMs));
        VNMainWindowBridge::install(nullptr);
        const char* const columns = "UserID, GroupID, GroupDeviceID, GroupChannelID, LogType, Content, Comment";
        ASSERT_TRUE(liveclient::WaitUntil([&] { return Rows("TAlarmLog", columns).size() == 1; }, kRowWaitMs));
        const QVariantList row = Rows("TAlarmLog", columns).first();
        EXPECT_EQ(row[0].toLongLong(), Model_ServiceLocator::getCurUser()->m_nID);
        EXPECT_EQ(row[1].toULongLong(), device()->GroupID);
        EXPECT_EQ(row[2].toLongLong(), 0) << "a group-level entry names no device";
        EXPECT_EQ(row[3].toLongLong(), 0);
        EXPECT_EQ(row[4].toInt(), 15);
        EXPECT_EQ(row[5].toInt(), 15);
        EXPECT_TRUE(row[6].toString().startsWith(QStringLiteral("HddSN: SN-0042"))) << row[6].toString().toStdString();
    });
}

TEST(LogClient, ADeviceLoginLeavesTheLogTablesUnchanged)
{
    liveclient::Options options;
    options.deviceLogin = true;
    runClient(
        [](Live& live) {
            PreviewVideoFrame* cell = openedCell(live, 1);
            ASSERT_NE(cell, nullptr);
            cell->stopPreview(true);
            ASSERT_TRUE(lockAndUnlock(QLatin1String(liveclient::Run::kDevicePassword)));
            AlarmDialogStandIn dialog;
            VNMainWindowBridge::install(&dialog);
            devsim::CSimConsole console(live.run.sim());
            ASSERT_EQ(console.Execute("hdd 3 SN-0042"), "ok: hdd 3 SN-0042");
            // An absence: the rows would be stored within this on an idle machine.
            liveclient::Spin(kAbsenceMs);
            VNMainWindowBridge::install(nullptr);
            for (const char* table : {"TSystemLog", "TOperationLog", "TAlarmLog"}) {
                EXPECT_EQ(Select(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)),
                          (QList<QVariantList>{{0}}))
                    << table;
            }
        },
        options);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
