// The map editor.
//
// emap_close: what closing an editor that shows 500 hot spots writes: the map's view and every
// object, as the close saves them. Baseline: the same 501 UPDATEs in one transaction straight on
// vnDataBase on the database thread. Goal: at most 1.5 times the baseline.
// emap_close_whole: the whole close, the save and the removal of the 500 object widgets with
// their alarm lights. Reported beside the same baseline (no goal).
//
// emap_alarms: GUI time per alarm of a stream of 1,000 alarms on a map of 200 hot spots, the
// editor connected to the alarm model's sendAlarmInfoForEmap. Baseline: an empty slot connected
// to the same signal. Reported (no goal). Every hot spot has had its first alarm before the
// stream; the counter paints_per_tick is the paints of the alarm lights per blink tick while
// the stream runs, per light, which stays near one: repeated alarms paint nothing, and the
// lights blink together. The hot spots lie on a grid with room for their lights, so that a
// light's paint does not repaint its neighbours' as well.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "AlarmCache.h"
#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNEditEmapWidget.h"
#include "VNEmap.h"
#include "VNLabelForAlarm.h"
#include "Widget_emap_Object.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "vnDataBase.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kCloseObjects = 500;
constexpr int kAlarmSpots = 200;
constexpr int kAlarms = 1000;
constexpr quint64 kFirstChannel = 7000000000ull;
constexpr int kAlarmViewWidth = 2400;
constexpr int kAlarmViewHeight = 1800;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vnTreeModel> tree;
    QString picture;
    bool ready = false;

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        qputenv("HOME", dir.path().toUtf8());
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        const QString dbFile = dir.path() + QStringLiteral("/vnclient.db");
        if (!QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), dbFile)) return;
        QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
        DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
        if (wrap == nullptr || !wrap->openError().isEmpty()) return;
        tree = std::make_unique<vnTreeModel>();
        auto* top = new vnGroupData(nullptr);
        top->m_nID = vnTreeModel::kTopGroupID;
        tree->m_groupMap.insert(top->m_nID, top);
        tree->copyGroupData(tree->m_groupMap, true);
        for (int i = 0; i < kCloseObjects; ++i) {
            auto* ch = new vnChannelData(nullptr);
            ch->m_nID = kFirstChannel + quint64(i);
            ch->m_nGroupID = top->m_nID;
            ch->m_nChannelNo = quint64(i);
            tree->m_channelMap.insert(ch->m_nID, ch);
        }
        tree->copyChannelData();
        tree->initModel();
        Model_ServiceLocator::vn_treeModel = tree.get();
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        picture = dir.path() + QStringLiteral("/map.png");
        ready = image.save(picture);
    }

    // A stored map of count hot spots spread over the picture.
    std::unique_ptr<VNEmap> map(int count)
    {
        auto m = std::make_unique<VNEmap>(QStringLiteral("Bench"), picture, nullptr);
        m->ZoomRate = 1.0;
        m->Width = 105;
        m->Height = 90;
        DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery* q, bool) {
            q->exec(QStringLiteral("DELETE FROM TEmapObject"));
            q->exec(QStringLiteral("DELETE FROM TEmap"));
            q->prepare(QStringLiteral("INSERT INTO TEmap(Name, Path, ZoomRate, Width, Height) VALUES(?, ?, 1, 105, 90)"));
            q->addBindValue(m->Name);
            q->addBindValue(m->Path);
            q->exec();
            m->ID = q->lastInsertId().toULongLong();
            q->exec(QStringLiteral("BEGIN"));
            for (int i = 0; i < count; ++i) {
                q->prepare(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, Name) "
                                          "VALUES(?, ?, 0, ?, ?, 'spot')"));
                // Twenty to a row, the rows spread down the thumbnail's 105 x 90.
                q->addBindValue(double(i % 20) * 5.25);
                q->addBindValue(double(i / 20) * 90.0 / double((count + 19) / 20));
                q->addBindValue(m->ID);
                q->addBindValue(kFirstChannel + quint64(i));
                q->exec();
            }
            q->exec(QStringLiteral("COMMIT"));
        });
        return m;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Opens an editor on the map, shown as the operator left it, and runs `timed` on it.
void runClose(benchmark::State& state, bool whole)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    std::unique_ptr<VNEmap> map = f.map(kCloseObjects);
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<VNEditEmapWidget>();
        editor->resize(800, 600);
        editor->init(map.get(), 800, 600);
        if (editor->objectWidgets().size() != kCloseObjects) state.SkipWithError("the map's objects did not load");
        editor->forwordToRight();
        // The events an open editor has handled long before the operator closes it; left
        // queued, each object widget's removal would search them.
        QApplication::processEvents();
        DataBaseWrap::getDbWrap()->sendSqlexec([](QSqlQuery*, bool) {});
        state.ResumeTiming();
        if (whole) {
            editor.reset();
        } else if (!editor->saveEmapView()) {
            state.SkipWithError("the view was not saved");
        }
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

void emap_close(benchmark::State& state)
{
    runClose(state, false);
    state.SetLabel("goal: ratio <= 1.5");
}

void emap_close_whole(benchmark::State& state)
{
    runClose(state, true);
    state.SetLabel("reported");
}

void emap_close_baseline(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    std::unique_ptr<VNEmap> map = f.map(kCloseObjects);
    // The rows the map's objects were stored in: an UPDATE of a row that does not exist
    // writes nothing.
    QVector<qulonglong> ids;
    DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery* q, bool) {
        q->prepare(QStringLiteral("SELECT ID FROM TEmapObject WHERE EmapID = ? ORDER BY ID"));
        q->addBindValue(QVariant::fromValue(map->ID));
        if (!q->exec()) return;
        while (q->next()) ids.append(q->value(0).toULongLong());
    });
    if (ids.size() != kCloseObjects) {
        state.SkipWithError("the map's objects were not stored");
        return;
    }
    QVector<SqlStatement> statements;
    statements.append({QStringLiteral("UPDATE TEmap SET Name = ?, Path = ?, ZoomRate = ?, CoordinateX = ?, CoordinateY = ?, "
                                      "Width = ?, Height = ? WHERE ID = ?"),
                       {map->Name, map->Path, 1.0, 3.0, 0.0, 105.0, 90.0, QVariant::fromValue(map->ID)}});
    for (int i = 0; i < kCloseObjects; ++i) {
        statements.append({QStringLiteral("UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, "
                                          "ChannelID = ?, Name = ?, ColorName = ?, picType = ?, Reserve4 = ? WHERE ID = ?"),
                           {double(i % 20) * 5.25, double(i / 20) * 3.6, 0, QVariant::fromValue(map->ID),
                            QVariant::fromValue(kFirstChannel + quint64(i)), QStringLiteral("spot"),
                            QStringLiteral("Black"), 0, QStringLiteral("White"), QVariant::fromValue(ids.at(i))}});
    }
    for (auto _ : state) {
        DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery*, bool) {
            vnDataBase db;
            db.beginTransaction();
            for (const SqlStatement& s : statements) db.execSql(s);
            db.endTransaction();
        });
    }
}

// Counts the paints of the alarm lights.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct AlarmItems {
    QList<alarm_modelitem*> items;
    AlarmItems()
    {
        for (int i = 0; i < 2; ++i) {
            AlarmCache entry;
            auto* item = new alarm_modelitem(nullptr, entry);
            item->type = ALARM_MOTION;
            item->state = i == 0 ? 1 : 0;
            items << item;
        }
    }
    ~AlarmItems() { qDeleteAll(items); }
};

void runAlarms(benchmark::State& state, bool withEditor)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no database");
        return;
    }
    std::unique_ptr<VNEmap> map = f.map(kAlarmSpots);
    // Wide enough for twenty lit hot spots (108 pixels each) to a row.
    auto editor = std::make_unique<VNEditEmapWidget>();
    editor->resize(kAlarmViewWidth, kAlarmViewHeight);
    editor->show();
    editor->init(map.get(), kAlarmViewWidth, kAlarmViewHeight);
    map->ZoomRate = 0;  // nothing of this run is meant to be kept
    QObject sink;
    if (!withEditor) {
        QObject::disconnect(alarm_tablemodel::getATModel(), &alarm_tablemodel::sendAlarmInfoForEmap, editor.get(), nullptr);
        QObject::connect(alarm_tablemodel::getATModel(), &alarm_tablemodel::sendAlarmInfoForEmap, &sink,
                         [](alarm_modelitem*, qulonglong) {});
    }
    PaintCount counter;
    for (Widget_emap_Object* object : editor->objectWidgets()) {
        for (VNLabelForAlarm* light : object->findChildren<VNLabelForAlarm*>()) light->installEventFilter(&counter);
    }
    AlarmItems alarms;
    alarm_tablemodel* model = alarm_tablemodel::getATModel();
    // Every light on before the stream: a light's first alarm paints it and its object once.
    for (int i = 0; i < kAlarmSpots; ++i) emit model->sendAlarmInfoForEmap(alarms.items.at(0), kFirstChannel + quint64(i));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < VNLabelForAlarm::kBlinkMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
    counter.paints = 0;
    qint64 spentNs = 0;
    int ticks = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        QElapsedTimer gui;
        for (int i = 0; i < kAlarms; ++i) {
            gui.start();
            emit model->sendAlarmInfoForEmap(alarms.items.at(i % 50 == 49 ? 1 : 0),
                                             kFirstChannel + quint64(i % kAlarmSpots));
            spentNs += gui.nsecsElapsed();
            // One alarm a millisecond: the event loop turns between them as in the client.
            QApplication::processEvents();
        }
        while (wall.elapsed() < kAlarms) QApplication::processEvents(QEventLoop::AllEvents, 5);
        ticks += int(wall.elapsed() / VNLabelForAlarm::kBlinkMs);
    }
    state.counters["gui_us_per_alarm"] = double(spentNs) / 1000.0 / double(state.iterations() * kAlarms);
    state.counters["paints_per_tick"] = ticks > 0 ? double(counter.paints) / ticks / kAlarmSpots : 0.0;
    editor.reset();
}

// The whole close is set against the same UPDATEs.
void emap_close_whole_baseline(benchmark::State& state)
{
    emap_close_baseline(state);
}

void emap_alarms(benchmark::State& state)
{
    runAlarms(state, true);
    state.SetLabel("reported");
}

void emap_alarms_baseline(benchmark::State& state)
{
    runAlarms(state, false);
}

}  // namespace

BENCHMARK(emap_close)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(emap_close_baseline)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(emap_close_whole)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(emap_close_whole_baseline)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(emap_alarms)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(emap_alarms_baseline)->Unit(benchmark::kMillisecond)->Iterations(2);
