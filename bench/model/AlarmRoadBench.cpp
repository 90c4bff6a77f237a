// Alarms through the distributor and the live alarm list.
//
// alarm_road_1000: 1,000 motion alarms of 16 channels of one device, reported in bursts of 50
// and each burst worked off by one tick of the distributor into the alarm list (no linkage),
// with the tick's log statements handed to the database worker's batch. Only the GUI
// thread's work is timed; the counter statements_committed is the number of alarm log rows
// the worker stored for them (it must equal the alarms), ticks the hand-overs.
// Baseline: the same 1,000 rows (six cells with the same texts) inserted at the top of a bare
// QStandardItemModel with the same 500-row bound. Goal: at most 3 times the baseline per alarm.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "AlarmBenchDevice.h"
#include "DataBaseWrap.h"
#include "DevMsgDistributor.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"

namespace {

constexpr int kAlarms = 1000;
constexpr int kChannels = 16;
constexpr int kBurst = 50;
constexpr int kRowLimit = 500;

struct Fixture {
    QTemporaryDir dir{(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                      QStringLiteral("/vn-alarm-bench-XXXXXX")};
    std::unique_ptr<alarmbench::Device> bench;
    DeviceIteminfo* device = nullptr;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dir.path() + QStringLiteral("/vnclient.db"));
        QFile::setPermissions(dir.path() + QStringLiteral("/vnclient.db"), QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap::getDbWrap();
        bench = std::make_unique<alarmbench::Device>(kChannels);
        device = bench->device;
    }
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

DateTime timeOf(int i)
{
    DateTime t{};
    t.year = 2026;
    t.month = 3;
    t.day = 4;
    t.hour = uint8_t(i / 3600 % 24);
    t.minute = uint8_t(i / 60 % 60);
    t.second = uint8_t(i % 60);
    return t;
}

// Stores the worker's pending log statements and answers the alarm log rows stored so far.
qint64 drainAlarmLog()
{
    QSemaphore done;
    qint64 rows = -1;
    DataBaseWrap::getDbWrap()->postSqlexec([&](QSqlQuery*, bool) {
        if (vnDataBase* db = vnDataBase::threadConnection()) {
            QVector<SqlStatement> pending;
            pending.swap(db->pending());
            vnDataBase::TransactionScope transaction(*db);
            for (const SqlStatement& s : qAsConst(pending)) db->execSql(s);
            if (db->execSql(QStringLiteral("SELECT count(*) FROM TAlarmLog")) && db->query()->next()) {
                rows = db->query()->value(0).toLongLong();
            }
        }
        done.release();
    });
    done.acquire();
    return rows;
}

void alarm_road_1000(benchmark::State& state)
{
    Fixture& f = fixture();
    // The tick is called directly: the timer is put far off so that no tick falls into a burst.
    DevMsgDistributor distributor;
    distributor.setTickInterval(3600 * 1000);
    alarm_tablemodel* list = alarm_tablemodel::getATModel();
    qint64 stored = drainAlarmLog();
    qint64 committed = 0;
    qint64 ticks = 0;
    for (auto _ : state) {
        for (int first = 0; first < kAlarms; first += kBurst) {
            for (int i = first; i < first + kBurst; ++i) {
                distributor.distributeAlarm(f.device, 191, qulonglong(i % kChannels), 1, timeOf(i));
            }
            distributor.processAlarmCache();
            ++ticks;
        }
        state.PauseTiming();
        const qint64 now = drainAlarmLog();
        committed += now - stored;
        stored = now;
        list->clearList();
        state.ResumeTiming();
    }
    if (committed != state.iterations() * kAlarms) state.SkipWithError("an alarm log row is missing");
    state.counters["statements_committed"] = double(committed) / double(state.iterations());
    state.counters["ticks"] = double(ticks) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kAlarms);
    state.SetLabel("goal: ratio <= 3");
}

void alarm_road_1000_baseline(benchmark::State& state)
{
    QStandardItemModel model;
    const QString kind = LoadStringFromID(148);
    const QString text = LoadStringFromID(147);
    const QString picture = LoadStringFromID(152);
    const QString record = LoadStringFromID(153);
    for (auto _ : state) {
        for (int i = 0; i < kAlarms; ++i) {
            if (model.rowCount() >= kRowLimit) model.removeRow(model.rowCount() - 1);
            const DateTime t = timeOf(i);
            const QDateTime time(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
            QList<QStandardItem*> cells;
            cells << new QStandardItem(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                  << new QStandardItem(QStringLiteral("Door Cam%1").arg(i % kChannels)) << new QStandardItem(kind)
                  << new QStandardItem(text) << new QStandardItem(picture) << new QStandardItem(record);
            model.insertRow(0, cells);
        }
        state.PauseTiming();
        model.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAlarms);
}

}  // namespace

BENCHMARK(alarm_road_1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(alarm_road_1000_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
