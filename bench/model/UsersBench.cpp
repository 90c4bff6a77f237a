// Account login.
//
// users_login: vnAccountTableModel::userlogin of an ordinary user among 50 accounts, through
// the database worker: the check, the stamp, the new current user and the model's list.
// Baseline: the login's two bound statements (the select by name and stored password, the
// update of every column) on a QSqlQuery of the caller's thread, over a copy of the same
// database. Goal: at most 3 times the baseline.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"

namespace {

// The admin account counts as one of these, so fill() adds user1 to user49 beside it, and both
// benchmarks use user25 (50 / 2).
constexpr int kAccounts = 50;

// The baseline reads this result by column index, so the order here is fixed: 2 is Password, 4
// LoginTimes, 6 to 12 DeviceOP to GetReportOP, 15 PwdLength, 17 VehicleOP and 18 FaceOP.
const char kSelect[] =
    "select ID, Name, Password, Type,LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, LocalRecScheOP, "
    "AlarmConfig, GetReportOP,AutoLogin, RememberPwd, PwdLength, LastLoginPwd, VehicleOP, FaceOP from TUser "
    "where Name=? and Password=?;";
// Its 18 placeholders are bound by position; a column moved here must also move in the baseline's
// value list.
const char kUpdate[] =
    "UPDATE TUser SET Password = ?,LoginTimes = ?, LastLoginTime = ?,DeviceOP = ?, GroupOP = ?, LogOP = ?,"
    "EmapOP = ?, LocalRecScheOP = ?, AlarmConfig = ?, GetReportOP = ?,AutoLogin = ?, RememberPwd = ?, "
    "PwdLength = ?, LastLoginPwd = ?, Name = ? ,VehicleOP = ?,FaceOP = ? WHERE ID = ?";

QString storedPassword()
{
    // Encrypted once, on the first call from fill(), so the timed loops pay only for a shared
    // string copy.
    static const QString stored = PasswordCipher::MEncrypt(QStringLiteral("secret1"));
    return stored;
}

void fill(QSqlQuery& q)
{
    q.exec(QStringLiteral("INSERT INTO TUser(Name, Password, Type) VALUES('admin', '%1', 0)")
               .arg(PasswordCipher::MEncrypt(QStringLiteral("Admin123"))));
    q.prepare(QStringLiteral("INSERT INTO TUser(Name, Password, Type) VALUES(?, ?, 1)"));
    for (int i = 1; i < kAccounts; ++i) {
        // After exec(), addBindValue() starts again at the first placeholder, so one prepared
        // insert serves every row.
        q.addBindValue(QStringLiteral("user%1").arg(i));
        q.addBindValue(storedPassword());
        q.exec();
    }
}

// The process's worker on one copy of the template database, a caller's connection on
// another, both with the same accounts.
struct Fixture {
    QTemporaryDir dir;
    QSqlDatabase direct;

    Fixture()
    {
        // QCoreApplication keeps referring to argc and argv, so they must outlive this
        // constructor.
        static int argc = 1;
        static char name[] = "bench_model_users";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
        (void)app;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dir.path() + QStringLiteral("/vnclient.db"));
        QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dir.path() + QStringLiteral("/baseline.db"));
        // QFile::copy carries over the template's permissions; a read-only template would
        // otherwise give copies that refuse the inserts and updates.
        QFile::setPermissions(dir.path() + QStringLiteral("/vnclient.db"), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(dir.path() + QStringLiteral("/baseline.db"), QFile::ReadOwner | QFile::WriteOwner);
        direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        direct.setDatabaseName(dir.path() + QStringLiteral("/baseline.db"));
        direct.open();
        QSqlQuery q(direct);
        fill(q);
    }

    ~Fixture()
    {
        direct.close();
        // The member handle must let go of the connection before removeDatabase(), or Qt reports
        // the connection as still in use.
        direct = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
    }
};

Fixture& fixture()
{
    // Built on the first call and shared by both benchmarks, so each database is filled once
    // however often the library reruns them.
    static Fixture* f = [] {
        // The constructor sets the settings path and copies the database files, so it has to run
        // before the first getDbWrap() below.
        auto* made = new Fixture;
        // The worker's copy gets its accounts through the worker.
        DataBaseWrap::getDbWrap()->sendSqlexec([](QSqlQuery* q, bool) {
            if (q != nullptr) {
                fill(*q);
            }
        });
        return made;
    }();
    return *f;
}

void users_login(benchmark::State& state)
{
    // Called ahead of the loop so that building the databases is not timed.
    fixture();
    vnAccountTableModel model;
    const QString name = QStringLiteral("user%1").arg(kAccounts / 2);
    // -1 means no login has been counted yet.
    qint64 firstCount = -1;
    for (auto _ : state) {
        if (!model.userlogin(name, storedPassword(), false, true, false)) {
            state.SkipWithError("the login was refused");
            break;
        }
        if (firstCount < 0) {
            firstCount = Model_ServiceLocator::getCurUser()->m_nLoginTimes;
        }
    }
    // Every login must have stamped the row.
    const VNUser* last = Model_ServiceLocator::getCurUser();
    // The count carries over between runs, so only its growth is checked. If the first login
    // leaves 8 and the hundredth 107, 107 - 8 + 1 gives the 100 iterations.
    if (last != nullptr && last->m_nLoginTimes - firstCount + 1 != qint64(state.iterations())) {
        state.SkipWithError("a login did not stamp the row");
    }
    Model_ServiceLocator::setCurUser(nullptr);
    state.SetLabel("us per login among 50 accounts; goal: at most 3 times the baseline");
}

void users_login_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString name = QStringLiteral("user%1").arg(kAccounts / 2);
    QSqlQuery select(f.direct);
    QSqlQuery update(f.direct);
    for (auto _ : state) {
        // Both statements are prepared anew in each iteration, so the preparing is part of the
        // baseline's time.
        select.prepare(QString::fromLatin1(kSelect));
        select.addBindValue(name);
        select.addBindValue(storedPassword());
        if (!select.exec() || !select.next()) {
            state.SkipWithError("the account was not found");
            break;
        }
        QVariantList values;
        // Values follow kUpdate's order, beginning with Password, the raised LoginTimes and
        // LastLoginTime.
        values << select.value(2) << select.value(4).toLongLong() + 1
               << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        for (int column = 6; column <= 12; ++column) {
            values << select.value(column).toInt();
        }
        // AutoLogin 0, RememberPwd 1, PwdLength, then the stored password again as LastLoginPwd,
        // Name, VehicleOP, FaceOP, and last the ID for the WHERE: 3 + 7 + 8 values fill the 18
        // placeholders.
        values << 0 << 1 << select.value(15).toInt() << select.value(2) << select.value(1) << select.value(17).toInt()
               << select.value(18).toInt() << select.value(0);
        update.prepare(QString::fromLatin1(kUpdate));
        for (const QVariant& v : values) {
            update.addBindValue(v);
        }
        if (!update.exec()) {
            state.SkipWithError("the stamp failed");
            break;
        }
        // Only one row was fetched, so the select is still active; finishing it ends its read
        // within the iteration that began it.
        select.finish();
    }
}

}  // namespace

BENCHMARK(users_login)->Unit(benchmark::kMicrosecond);
BENCHMARK(users_login_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
