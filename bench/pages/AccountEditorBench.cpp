// The account editor opening on a user with rights on 1000 channels (63 device groups of up to
// 16 channels), its tree view showing the group tree.
//
// account_editor_rights: the editor's read of the user's rights through the channel-right
// table and their display on the tree's nodes (the groups following). Baseline: the same rows
// read on the database worker into a map of plain values and the 1000 nodes' states set
// directly. Goal: at most 2 times the baseline.
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "VNUser.h"
#include "Widget_Account_Add.h"
#include "vnTreeModel.h"

namespace {

constexpr int kChannels = 1000;
constexpr int kPerDevice = 16;
constexpr qint64 kUserID = 2;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<treetest::CheckedTree> tree;
    VNUser user;
    bool ready = false;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        const QString dbFile = dir.path() + QStringLiteral("/vnclient.db");
        if (!QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dbFile)) {
            return;
        }
        QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        if (wrap == nullptr || !wrap->openError().isEmpty()) {
            return;
        }
        QList<treetest::GroupRow> groups{{1, 0, "root"}};
        QList<treetest::ChannelRow> channels;
        for (int i = 0; i < kChannels; ++i) {
            const quint64 group = 2 + quint64(i / kPerDevice);
            if (i % kPerDevice == 0) {
                groups.append({group, 1, "device"});
            }
            channels.append({quint64(1000 + i), group, group, quint64(i % kPerDevice)});
        }
        tree = std::make_unique<treetest::CheckedTree>();
        tree->load(groups, channels);
        bool ok = false;
        wrap->sendSqlexec([&ok](QSqlQuery* q, bool) {
            if (q == nullptr || !q->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                return;
            }
            ok = q->prepare(QStringLiteral("INSERT INTO TChannelRight VALUES(?, ?, ?, 1, 1, 1, 1, 1, 1, 1)"));
            for (int i = 0; i < kChannels && ok; ++i) {
                q->addBindValue(kUserID);
                q->addBindValue(1000 + i);
                q->addBindValue(i % 3 != 0 ? 1 : 0);
                ok = q->exec();
            }
            ok = q->exec(QStringLiteral("END")) && ok;
        });
        user.m_nID = kUserID;
        user.m_strName = QStringLiteral("op1");
        ready = ok;
    }
};

// The fixture, or null with the benchmark skipped when its database could not be made.
Fixture* readyFixture(benchmark::State& state)
{
    static Fixture f;
    if (!f.ready) {
        state.SkipWithError("no database");
        return nullptr;
    }
    return &f;
}

void account_editor_rights(benchmark::State& state)
{
    Fixture* f = readyFixture(state);
    if (f == nullptr) {
        return;
    }
    Widget_Account_Add editor(false, &f->user, 1);
    editor.show();
    QApplication::processEvents();
    for (auto _ : state) {
        editor.loadChannelRights();
        if (editor.rights().size() != kChannels) {
            state.SkipWithError("wrong number of rights");
            break;
        }
    }
    state.SetLabel("goal: ratio <= 2");
}

void account_editor_rights_baseline(benchmark::State& state)
{
    if (readyFixture(state) == nullptr) {
        return;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    for (auto _ : state) {
        // Whole rows, as the editor reads them: the eight rights of each channel.
        QMap<quint64, std::array<bool, 8>> rows;
        DataBaseWrap::getDbWrap()->sendSqlexec(
            QStringLiteral("SELECT UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
                           "DownloadRecord, RemoteRecord, LocalPlayBack FROM TChannelRight WHERE UserID = ?"),
            {kUserID}, [&rows](QSqlQuery* q, bool ok) {
                while (ok && q->next()) {
                    std::array<bool, 8> rights{};
                    for (int i = 0; i < 8; ++i) {
                        rights[size_t(i)] = q->value(2 + i).toLongLong() != 0;
                    }
                    rows.insert(q->value(1).toULongLong(), rights);
                }
            });
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (vnChannelData* channel = tree->getChForID(it.key())) {
                channel->m_nRightsCheck = it.value()[0] ? Qt::Checked : Qt::Unchecked;
            }
        }
        if (rows.size() != kChannels) {
            state.SkipWithError("wrong number of rows");
            break;
        }
    }
}

}  // namespace

BENCHMARK(account_editor_rights)->Unit(benchmark::kMillisecond);
BENCHMARK(account_editor_rights_baseline)->Unit(benchmark::kMillisecond);
