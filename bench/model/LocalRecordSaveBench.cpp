// The save of a local-record strategy from the schedule page.
//
// localrecord_save_1000: 1,000 channels ticked in a tree of ten groups join the selected
// strategy: the tree walk that assigns them, the update of the strategy row, and their schedule
// rows written on the database worker, until the worker reports the rows stored. Before each
// round (untimed) the channels leave the strategy again and the schedule table is emptied.
// Baseline: the same 1,000 rows inserted with bound statements in one transaction on a bare
// connection of the caller's thread over a copy of the same database. Goal: at most 2 times
// the baseline.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <memory>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "LocalRecOperatModel.h"
#include "Model_ServiceLocator.h"
#include "VNLocalRecordStrategy.h"
#include "VNLocalRecordStrategyTable.h"
#include "VNUser.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTableJob.h"
#include "vnTreeModel.h"

namespace {

constexpr int kChannels = 1000;
constexpr int kGroups = 10;

const char kInsert[] = "INSERT INTO TLocalRecordSchedule( ChannelID, StrategyID, IsChecked, IsStart) VALUES (?,?,?,?)";

struct Fixture {
    // In memory where the machine has it: the disk's flush times would swamp both sides.
    QTemporaryDir dir{(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                      QStringLiteral("/vn-lrec-bench-XXXXXX")};
    QSqlDatabase direct;
    std::unique_ptr<vnTreeModel> tree;
    VNLocalRecordStrategy strategy;

    Fixture()
    {
        static int argc = 1;
        static char name[] = "bench_model_localrecord_save";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication* app = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
        (void)app;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        for (const char* file : {"/vnclient.db", "/baseline.db"}) {
            QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dir.path() + QLatin1String(file));
            QFile::setPermissions(dir.path() + QLatin1String(file), QFile::ReadOwner | QFile::WriteOwner);
        }
        direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        direct.setDatabaseName(dir.path() + QStringLiteral("/baseline.db"));
        direct.open();
        DataBaseWrap::getDbWrap();

        auto* admin = new VNUser();
        admin->m_nID = 1;
        admin->m_nType = VNUser::kTypeSuper;
        admin->m_strName = QStringLiteral("admin");
        Model_ServiceLocator::setCurUser(admin);
        Model_ServiceLocator::vn_nLoginType = 0;

        tree = std::make_unique<vnTreeModel>();
        auto* top = new vnGroupData;
        top->m_nID = 1;
        top->m_strName = QStringLiteral("Top");
        tree->m_groupMap.insert(1, top);
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new vnGroupData;
            group->m_nID = quint64(2 + g);
            group->m_nParentID = 1;
            group->m_strName = QStringLiteral("group %1").arg(g);
            tree->m_groupMap.insert(group->m_nID, group);
        }
        for (int c = 0; c < kChannels; ++c) {
            auto* ch = new vnChannelData;
            ch->m_nID = quint64(100 + c);
            ch->m_nGroupID = quint64(2 + c % kGroups);
            ch->m_nDeviceID = quint64(c / 16);
            ch->m_nChannelNo = quint64(c % 16);
            ch->m_strName = QStringLiteral("channel %1").arg(c);
            tree->m_channelMap.insert(ch->m_nID, ch);
        }
        tree->copyGroupData(tree->m_groupMap, true);
        tree->copyChannelData();
        tree->initModel();
        Model_ServiceLocator::vn_treeModel = tree.get();

        strategy.Name = QStringLiteral("Plan1");
        VNLocalRecordStrategyTable().addRecordStrategy(&strategy);
    }

    // The channels out of every strategy and their rows gone; all of them ticked for the
    // selected strategy.
    void reset()
    {
        for (vnChannelData* ch : tree->m_channelMap) ch->m_nLocalRecordStrategy = -1;
        vnTableJob::execWaiting({QStringLiteral("DELETE FROM TLocalRecordSchedule"), {}});
        tree->updateTreeForLocalRecordStategyID(strategy.ID);
        for (vnChannelData* ch : tree->m_channelMap) {
            tree->setData(tree->getModelIndex(ch), Qt::Checked, vnItemData::kRoleLocalRecordCheck);
        }
        QSqlQuery(direct).exec(QStringLiteral("DELETE FROM TLocalRecordSchedule"));
    }
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

void localrecord_save_1000(benchmark::State& state)
{
    Fixture& f = fixture();
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        QList<quint64> ids;
        QMap<quint64, vnChannelData*> channels;
        f.tree->SaveCurRecordStategy(ids, channels);
        if (!VNLocalRecordStrategyTable().modifyRecordStrategy(&f.strategy) || channels.size() != kChannels) {
            state.SkipWithError("the strategy was not saved");
            return;
        }
        QEventLoop loop;
        bool stored = false;
        const auto link = QObject::connect(model, &LocalRecOperatModel::dbSchedulesNotify, &loop,
                                           [&](int type, bool ok) {
                                               if (type != 0) return;
                                               stored = ok;
                                               loop.quit();
                                           });
        model->saveLocalRecordSche(ids, channels);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(link);
        if (!stored) {
            state.SkipWithError("the schedule rows were not stored");
            return;
        }
    }
}
BENCHMARK(localrecord_save_1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void localrecord_save_1000_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        f.direct.transaction();
        QSqlQuery insert(f.direct);
        insert.prepare(QString::fromLatin1(kInsert));
        for (vnChannelData* ch : f.tree->m_channelMap) {
            insert.addBindValue(ch->m_nID);
            insert.addBindValue(qint64(f.strategy.ID));
            insert.addBindValue(1);
            insert.addBindValue(0);
            insert.exec();
        }
        if (!f.direct.commit()) {
            state.SkipWithError("the baseline rows were not stored");
            return;
        }
    }
}
BENCHMARK(localrecord_save_1000_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
