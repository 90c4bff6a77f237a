// The service locator's creation, its start-up loads on the real database worker, the repair
// of older databases and the models made on first request from any thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DataBaseWrap.h"
#include "DevMsgDistributor.h"
#include "FaceOperateObj.h"
#include "GlobalArg.h"
#include "QDataBaseEvent.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNAttendanceDetailTableModel.h"
#include "VNAttendanceTableModel.h"
#include "VNCruisePlans.h"
#include "VNEMapsModel.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "VNLocalRecordFileInfosMng.h"
#include "VNOnlineDevicesModel.h"
#include "VNPicOperateObj.h"
#include "VnSplashScreen.h"
#include "localrecordscheduleModelMng.h"
#include "onvif_sdk_wrapper.h"
#include "vnLocalTreeModel.h"
#include "vnTreeModel.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

// The process's database: a copy of the template as an older client left it, without the
// columns picType and AnalogNum, and with one hot spot.
class Environment : public ::testing::Environment
{
public:
    // gtest calls this once before the first test, and all the tests then share this one database
    // file. Rows and columns that one test adds are still there for the next, so the order of the
    // tests matters.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        *GlobalArg::settingConfigPath() = m_home.path() + QStringLiteral("/vnclient.ini");
        const QString db = m_home.path() + QStringLiteral("/vnclient.db");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_TEMPLATE_DB), db));
        // QFile::copy carries over the template's permissions. A read-only template would give a
        // copy that the ALTER TABLE statements below could not change.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(db);
            ASSERT_TRUE(old.open());
            QSqlQuery q(old);
            ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE TEmapObject DROP COLUMN picType")));
            ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE TDevice DROP COLUMN AnalogNum")));
            // The row goes in after the columns are dropped, so it has no picType at all. The
            // repair test later checks which value such an existing row is given.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO TEmapObject(Name) VALUES('spot')")));
            old.close();
        }
        // The connection may be removed only when no QSqlDatabase or QSqlQuery uses it any more.
        // The inner block above destroys both first; otherwise Qt warns that the connection is
        // still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
    }

private:
    QTemporaryDir m_home;
};

VN_TEST_ENVIRONMENT(new Environment);

QStringList columnsOf(const QString& table)
{
    QStringList columns;
    DataBaseWrap::getDbWrap()->sendSqlexec(QStringLiteral("PRAGMA table_info(%1)").arg(table), {},
                                           [&columns](QSqlQuery* q, bool ok) {
                                               while (ok && q->next()) columns << q->value(1).toString();
                                           });
    return columns;
}

// Notes the types of the custom events an object receives, in order.
class EventLog : public QObject
{
public:
    // An event filter runs before the object's own handler. Returning false lets the event go on
    // to it, so logging does not change what the locator or the window does.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // QEvent::User is 1000, so a load event such as 1030 is noted while timer, paint and other
        // built-in events are left out.
        if (event->type() >= QEvent::User) types << int(event->type());
        return false;
    }
    QList<int> types;
};

// Events posted from the database worker are delivered only while this thread runs its event loop,
// so the wait pumps events instead of sleeping. It gives up after 20 seconds. The condition is
// checked once more at the end, so success in the last round still counts.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class ServiceLocator : public ::testing::Test
{
protected:
    // Login type and preview flag are statics that outlive a test, so each test sets them anew.
    // The release hooks do nothing and the script hook merely reports success, which keeps a
    // MainWindow made here from releasing an SDK or starting a program through them.
    void SetUp() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        MainWindow::s_bOpenPreview = true;
        ShutdownHooks hooks;
        hooks.releasePlayer = [] {};
        hooks.releaseNet = [] {};
        hooks.releaseOnvif = [] {};
        hooks.startScript = [](const QString&, const QStringList&) { return true; };
        MainWindow::setShutdownHooks(hooks);
    }
    void TearDown() override
    {
        // The splash screen is reached through a static pointer and is deleted here, not by a
        // test. Clearing the pointer keeps the next test from using or deleting it again; deleting
        // null does nothing.
        delete Model_ServiceLocator::vn_SplashScreen;
        Model_ServiceLocator::vn_SplashScreen = nullptr;
        Model_ServiceLocator::vn_nLoginType = 0;
        MainWindow::setShutdownHooks(ShutdownHooks());
        // A false flag tells the wrapper's exit handler that its SDK still has to be released.
        // These tests start neither SDK, so both flags are left true.
        s_global_init_lib = true;
        s_global_onvif_init_lib = true;
    }
};

}  // namespace

TEST_F(ServiceLocator, ALoginStraightToOneDeviceCreatesNoLocalAccountModels)
{
    // Type 0 is the local account and expects the four models below; type 1 expects null for each.
    // Models left over from the first round would show up in the second.
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType);
        Model_ServiceLocator::vn_nLoginType = loginType;
        {
            Model_ServiceLocator locator;
            locator.createServices();
            const bool local = loginType == 0;
            EXPECT_EQ(Model_ServiceLocator::getDevicesModel() != nullptr, local);
            EXPECT_EQ(Model_ServiceLocator::getGroupModel() != nullptr, local);
            EXPECT_EQ(Model_ServiceLocator::getDevOnlineModel() != nullptr, local);
            EXPECT_EQ(Model_ServiceLocator::getEmapmodel() != nullptr, local);
            // One distributor: the device runtime's accessor hands out the same object.
            EXPECT_EQ(Model_ServiceLocator::getMsgDistributor(), DevMsgDistributor::getmsgDistributor());
            EXPECT_NE(Model_ServiceLocator::getCruisePlans(), nullptr);
            EXPECT_NE(Model_ServiceLocator::getFaceOperateObj(), nullptr);
            EXPECT_NE(Model_ServiceLocator::getPicOperateObj(), nullptr);
            EXPECT_NE(Model_ServiceLocator::getLocalRecFiles(), nullptr);
            EXPECT_NE(Model_ServiceLocator::getLocalRecSchMng(), nullptr);
            EXPECT_NE(Model_ServiceLocator::getLocalTreeModel(), nullptr);
            EXPECT_NE(Model_ServiceLocator::getStartSplashScreen(), nullptr);
            EXPECT_FALSE(Model_ServiceLocator::getChIconForStatus(1, 0).isNull());

            // A second call leaves what exists alone.
            VNCruisePlans* plans = Model_ServiceLocator::getCruisePlans();
            locator.createServices();
            EXPECT_EQ(Model_ServiceLocator::getCruisePlans(), plans);
        }
        // The models went with the locator, and so did the registry's pointers to them.
        EXPECT_EQ(Model_ServiceLocator::getDevicesModel(), nullptr);
        // In the round with login type 1 the devices model was null all along, so there this line
        // is the one that shows the registry being cleared.
        EXPECT_EQ(Model_ServiceLocator::getCruisePlans(), nullptr);
    }
}

TEST_F(ServiceLocator, LoadsArriveInOrderAndFinishTheStartOnlyOnceTheWindowIsSet)
{
    // The log is compared with this list as a whole, so a missing, repeated or swapped load fails
    // the test.
    const QList<int> loads{1030, 1031, 1032, 1045, 1048, 1049};
    Model_ServiceLocator locator;
    EventLog locatorLog;
    locator.installEventFilter(&locatorLog);
    locator.createServices();
    auto window = std::make_unique<MainWindow>(nullptr);
    EventLog windowLog;
    window->installEventFilter(&windowLog);

    // Before the window is set the last load builds the map pairs and nothing else.
    locator.initServices();
    // The filter notes an event before the locator handles it. The extra processEvents after this
    // wait delivers anything that the last handler posted, so a ModelsLoaded sent too early would
    // be seen.
    ASSERT_TRUE(waitFor([&] { return locatorLog.types.size() == loads.size(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(locatorLog.types, loads);
    EXPECT_FALSE(windowLog.types.contains(VNEvent::ModelsLoaded));

    Model_ServiceLocator::setMainWnd(window.get());
    EXPECT_EQ(Model_ServiceLocator::m_hMainWnd, window.get());
    // Only a finished load (operation 3) counts.
    QCoreApplication::postEvent(&locator, new QDataBaseEvent(VNEvent::DbEmapObject, 2, true, nullptr));
    // The first pass delivers the event to the locator, the second whatever its handler may have
    // posted to the window in turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(windowLog.types.contains(VNEvent::ModelsLoaded));
    // Without clearing, the log would still hold the six loads of the first round and the event
    // posted by hand, and could not equal the list again.
    locatorLog.types.clear();
    locator.initServices();
    ASSERT_TRUE(waitFor([&] { return windowLog.types.contains(VNEvent::ModelsLoaded); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(locatorLog.types, loads);
    EXPECT_EQ(windowLog.types.count(VNEvent::ModelsLoaded), 1);
}

TEST_F(ServiceLocator, RepairAddsTheColumnsOlderDatabasesLack)
{
    // These checks hold only while nothing has repaired the shared database before this test.
    ASSERT_FALSE(columnsOf(QStringLiteral("TEmapObject")).contains(QStringLiteral("picType")));
    ASSERT_FALSE(columnsOf(QStringLiteral("TDevice")).contains(QStringLiteral("AnalogNum")));
    Model_ServiceLocator::repairDB();
    EXPECT_TRUE(columnsOf(QStringLiteral("TEmapObject")).contains(QStringLiteral("picType")));
    EXPECT_TRUE(columnsOf(QStringLiteral("TDevice")).contains(QStringLiteral("AnalogNum")));
    QList<int> picTypes;
    DataBaseWrap::getDbWrap()->sendSqlexec(QStringLiteral("SELECT picType FROM TEmapObject"), {},
                                           [&picTypes](QSqlQuery* q, bool ok) {
                                               while (ok && q->next()) picTypes << (q->value(0).isNull() ? -1 : q->value(0).toInt());
                                           });
    EXPECT_EQ(picTypes, QList<int>{0});
    // A repaired database is left as it is.
    Model_ServiceLocator::repairDB();
    EXPECT_EQ(columnsOf(QStringLiteral("TDevice")).count(QStringLiteral("AnalogNum")), 1);
}

TEST_F(ServiceLocator, EightThreadsAskingAtOnceGetOneModel)
{
    constexpr int kThreads = 8;
    // The threads spin on this flag until all eight exist, so that their first requests fall as
    // close together as possible. No locator exists here: the model is made by the request itself.
    std::atomic<bool> go{false};
    std::vector<VNAttendanceTableModel*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&go, &got, i] {
            while (!go.load()) std::this_thread::yield();
            // Each thread writes only its own slot of a vector that never grows, so no lock is
            // needed. The joins below make the writes visible to this thread.
            got[i] = Model_ServiceLocator::getAttendModel();
        });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (VNAttendanceTableModel* model : got) EXPECT_EQ(model, got[0]);
    EXPECT_EQ(Model_ServiceLocator::getAttendModel(), got[0]);
}

// The detail dialog's table reads the snaps of the run's attendance table once the services
// exist.
TEST_F(ServiceLocator, TheAttendanceDetailTableReadsTheRunsAttendanceTable)
{
    Model_ServiceLocator locator;
    locator.createServices();
    VNAttendanceTableModel* table = Model_ServiceLocator::getAttendModel();
    VNAttendanceDetailTableModel* detail = Model_ServiceLocator::getAttendanceDetailModel();
    ASSERT_NE(detail, nullptr);
    const QDate day(2024, 3, 4);
    // 08:00 UTC on this day is 1709539200 seconds. The text expected below shows the same 08:00,
    // so the result must not depend on the machine's time zone.
    const qint64 at = QDateTime(day, QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
    table->setPersonInfo({QJsonObject{{"Id", 5}, {"Name", "Anna"}, {"GrpId", 1}}},
                         {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}});
    table->updateHeaderData({day});
    table->setInfo({QJsonObject{{"UUId", 1}, {"MatchedFaceId", 5}, {"StartTime", at}, {"EndTime", at + 2}}});
    // The detail model is given only the person and the day, so its one row must come from the
    // attendance table. After clearRows the same request has to find nothing.
    detail->setInfo(5, day, nullptr);
    EXPECT_EQ(detail->rowCount(), 1);
    EXPECT_EQ(detail->index(0, VNAttendanceDetailTableModel::kColStart).data().toString(), "2024-03-04 08:00:00");
    table->clearRows();
    detail->setInfo(5, day, nullptr);
    EXPECT_EQ(detail->rowCount(), 0);
}

TEST_F(ServiceLocator, TheFirstMainWindowStaysRegistered)
{
    auto first = std::make_unique<MainWindow>(nullptr);
    auto second = std::make_unique<MainWindow>(nullptr);
    Model_ServiceLocator::setMainWnd(first.get());
    Model_ServiceLocator::setMainWnd(second.get());
    EXPECT_EQ(Model_ServiceLocator::m_hMainWnd, first.get());
    // The pointer is cleared before both windows are destroyed. As the first window wins, a stale
    // pointer would also keep a later test's window from being registered.
    Model_ServiceLocator::m_hMainWnd = nullptr;
}

TEST_F(ServiceLocator, NameByIdReadsOneRowAndNothingElse)
{
    // The doubled quote is SQL's escape for a single one, so the stored name is it's %1. The %1
    // would be altered if the name were later used as a pattern for QString::arg.
    ASSERT_TRUE(DataBaseWrap::getDbWrap()->sendSqlexec(QStringLiteral("INSERT INTO TEmap(ID, Name) VALUES(7, 'it''s %1')"), {},
                                                       sqlCallback()));
    struct Case {
        const char* table;
        qint64 id;
        QString name;
    };
    // Only the first case has a row. A missing id, a missing table and a table name that itself
    // contains a quote and SQL text must all give an empty name.
    const Case cases[] = {
        {"TEmap", 7, QStringLiteral("it's %1")},
        {"TEmap", 8, QString()},
        {"NoSuchTable", 7, QString()},
        {"x\"; DROP TABLE TUser;--", 7, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(Model_ServiceLocator::getNameByID(QString::fromLatin1(c.table), c.id), c.name);
    }
    // The last case's table name must not have run as a statement, so TUser still has its columns.
    EXPECT_FALSE(columnsOf(QStringLiteral("TUser")).isEmpty());
}
