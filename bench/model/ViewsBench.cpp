// Loading the live page's view tree.
//
// view_tree_load: vnTreeViewModel's load of 1,000 nodes (groups of ten views) with four
// channels each, through the database worker: nodes, channels, names and the shown tree.
// Baseline: one JOIN of the same nodes and channels read on the same worker into plain
// rows. Goal: at most 1.5 times the baseline, so the channels come in one statement and
// not one per node.
#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "vnTreeItem.h"
#include "vnTreeViewModel.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kChannelsPerNode = 4;
constexpr int kViewsPerGroup = 10;

// The process's worker on a copy of the template database with the nodes and channels.
struct Fixture {
    QTemporaryDir dir;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        const QString db = dir.path() + QStringLiteral("/vnclient.db");
        QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), db);
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap::getDbWrap()->sendSqlexec([](QSqlQuery* q, bool) {
            if (q == nullptr) {
                return;
            }
            q->exec(QStringLiteral("BEGIN"));
            QSqlQuery node(*q);
            node.prepare(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES(?,?,?,?,?)"));
            QSqlQuery ch(*q);
            ch.prepare(QStringLiteral("INSERT INTO TTreeChannel(GroupID,ChID,VideoIndex,ChStream) VALUES(?,?,?,?)"));
            // Node IDs from 2 (1 is the top group): every eleventh is a group, the views
            // after it are its children.
            qint64 group = 1;
            for (int i = 0; i < kNodes; ++i) {
                const qint64 id = i + 2;
                const bool isGroup = i % (kViewsPerGroup + 1) == 0;
                node.addBindValue(id);
                node.addBindValue(QStringLiteral("n%1").arg(id));
                node.addBindValue(isGroup ? 1 : group);
                node.addBindValue(isGroup ? 0 : 4);
                node.addBindValue(isGroup ? 1 : 0);
                node.exec();
                if (isGroup) {
                    group = id;
                }
                for (int w = 0; w < kChannelsPerNode; ++w) {
                    ch.addBindValue(id);
                    ch.addBindValue(id * 10 + w);
                    ch.addBindValue(w);
                    ch.addBindValue(w % 3);
                    ch.exec();
                }
            }
            q->exec(QStringLiteral("COMMIT"));
        });
    }
};

Fixture& fixture()
{
    static Fixture* f = new Fixture;
    return *f;
}

void view_tree_load(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        vnTreeViewModel model;
        int channels = 0;
        for (const vnTreeItem* node : model.itemList()) {
            channels += node->m_chMap.size();
        }
        if (model.itemList().size() != kNodes + 1 || channels != kNodes * kChannelsPerNode) {
            state.SkipWithError("the tree did not load whole");
            break;
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetLabel("1,000 nodes with 4 channels each; goal: at most 1.5 times the baseline");
}

void view_tree_load_baseline(benchmark::State& state)
{
    fixture();
    struct Row {
        qint64 id;
        QString name;
        qint64 parent;
        QString path;
        int layout;
        int type;
        qint64 ch;
        qint64 window;
        qint64 stream;
    };
    for (auto _ : state) {
        QList<Row> rows;
        DataBaseWrap::getDbWrap()->sendSqlexec(
            QStringLiteral("SELECT g.ID,g.Name,g.ParentID,g.Path,g.ScreenIndex,g.type,c.ChID,c.VideoIndex,c.ChStream "
                           "FROM TTreeGroup g LEFT JOIN TTreeChannel c ON c.GroupID = g.ID ORDER BY g.ID, c.ID"),
            {}, [&rows](QSqlQuery* q, bool ok) {
                while (ok && q != nullptr && q->next()) {
                    rows.append({q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toLongLong(),
                                 q->value(3).toString(), q->value(4).toInt(), q->value(5).toInt(),
                                 q->value(6).toLongLong(), q->value(7).toLongLong(), q->value(8).toLongLong()});
                }
            });
        if (rows.size() != kNodes * kChannelsPerNode + 1) {
            state.SkipWithError("the rows did not load whole");
            break;
        }
        benchmark::DoNotOptimize(rows.size());
    }
}

}  // namespace

BENCHMARK(view_tree_load)->Unit(benchmark::kMillisecond);
BENCHMARK(view_tree_load_baseline)->Unit(benchmark::kMillisecond);
