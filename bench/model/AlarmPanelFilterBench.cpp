// The alarm panel's kind boxes over a full live alarm list.
//
// alarm_panel_filter_500: 500 alarms of six kinds of 16 channels in the live list shown by
// the panel's table; each toggle unchecks or checks box 2 (video loss and cover), which
// rebuilds the list's rows. Time per toggle.
// Baseline: the same 500 rows (six cells with the same texts and the kind in a role) in a
// QStandardItemModel shown through one QSortFilterProxyModel by a table; each toggle changes
// the proxy's filter once, hiding or showing the same kinds. Goal: at most 2 times the
// baseline per toggle.
#include <QCheckBox>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "AlarmBenchDevice.h"
#include "GlobalArg.h"
#include "Widget_StatusBottom.h"
#include "alarm_tablemodel.h"
#include "alarm_widget.h"

namespace {

constexpr int kRows = 500;
constexpr int kChannels = 16;
constexpr int kKindRole = Qt::UserRole + 2;
const ALARM_TYPE kKinds[] = {ALARM_MOTION, ALARM_VIDEO_LOSS, ALARM_IO, ALARM_COVER, ALARM_PIR, ALARM_PID};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<alarmbench::Device> bench;
    std::unique_ptr<alarm_widget> panel;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        bench = std::make_unique<alarmbench::Device>(kChannels);
        panel = std::make_unique<alarm_widget>();
        panel->resize(1200, 400);
        panel->show();
        alarm_tablemodel* list = alarm_tablemodel::getATModel();
        for (int i = 0; i < kRows; ++i) {
            AlarmCache entry;
            entry.type = kKinds[i % int(std::size(kKinds))];
            entry.chNo = qulonglong(i % kChannels);
            entry.state = 0;
            entry.alarmTime = DateTime{2026, 3, 4, uint8_t(i / 3600 % 24), uint8_t(i / 60 % 60), uint8_t(i % 60), 0};
            SqlStatement sql;
            list->addAlarm(bench->device, entry, sql);
        }
    }
};

void alarm_panel_filter_500(benchmark::State& state)
{
    static Fixture* f = new Fixture;
    QCheckBox* box = f->panel->filterBar()->box(2);
    QStandardItemModel* rows = alarm_tablemodel::getATModel()->model();
    if (rows->rowCount() != kRows) state.SkipWithError("the list does not hold 500 rows");
    for (auto _ : state) {
        box->setChecked(!box->isChecked());
        benchmark::DoNotOptimize(rows->rowCount());
    }
    box->setChecked(true);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("goal: ratio <= 2");
}

void alarm_panel_filter_500_baseline(benchmark::State& state)
{
    QStandardItemModel model;
    const QStringList texts = {QStringLiteral("2026-03-04 00:00:00"), QStringLiteral("Door Cam0"),
                               QStringLiteral("Motion Detection"), QStringLiteral("Start"), QString(), QString()};
    for (int i = 0; i < kRows; ++i) {
        QList<QStandardItem*> cells;
        for (const QString& text : texts) cells << new QStandardItem(text);
        cells[0]->setData(int(kKinds[i % int(std::size(kKinds))]), kKindRole);
        model.insertRow(0, cells);
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterRole(kKindRole);
    proxy.setFilterKeyColumn(0);
    QTableView view;
    view.setModel(&proxy);
    view.resize(1200, 400);
    view.show();
    const QRegularExpression all(QStringLiteral(".*"));
    const QRegularExpression withoutBox2(QStringLiteral("^(?!(2|9)$).*$"));
    bool hidden = false;
    for (auto _ : state) {
        hidden = !hidden;
        proxy.setFilterRegularExpression(hidden ? withoutBox2 : all);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(alarm_panel_filter_500)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(alarm_panel_filter_500_baseline)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
