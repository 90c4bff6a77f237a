// The face search page's lookups of its comparison pictures in a device's engine, with 200
// pictures stored on the device and a strip of the same 200 pictures:
//  - compare_sel_200: the stored record of every strip picture (getSelComparePic), as a
//    compare search of the whole strip asks for them;
//  - compare_exist_200: which strip pictures the device does not hold (checkPiclsExist;
//    the last twenty are not stored);
//  - compare_switch_200: the strip's ticks moved to the device (switchComparePicSel), half
//    of the pictures ticked, the other half at the next turn.
// Each against the same answers from a QHash of the stored records keyed by "UIid"
// (compare_*_baseline). Goal: at most 2 times the baseline. The answers of both are checked
// to agree before anything is timed.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QSet>

#include "FaceMessages.h"
#include "FaceOperateObj.h"

namespace {

constexpr int kPictures = 200;
constexpr int kNotStored = 20;

QString Filler(int bytes, int seed)
{
    QString out(bytes, QLatin1Char('A'));
    for (int i = 0; i < bytes; i += 7) out[i] = QLatin1Char(char('a' + (seed + i) % 26));
    return out;
}

// A stored record as the device answers it, with the keys the engine adds.
QJsonObject StoredRecord(int slot)
{
    return QJsonObject{{FaceMsg::kId, 5000 + slot},
                       {"GrpId", 1},
                       {"MD5", QStringLiteral("%1").arg(slot, 32, 16, QLatin1Char('0')).toUpper()},
                       {"Image1", Filler(6000, slot)},
                       {"Feature", Filler(344, slot + 1)},
                       {"FtVersion", "1.0"},
                       {FaceMsg::kUIid, slot},
                       {FaceMsg::kUpload, true},
                       {FaceMsg::kSelOnUi, false}};
}

// A strip picture as the page holds it.
QJsonObject StripPicture(int slot)
{
    return QJsonObject{{FaceMsg::kId, -1}, {"GrpId", 1}, {"Image1", Filler(6000, slot)}, {FaceMsg::kUIid, slot}};
}

struct Fixture {
    FaceOperateObj engine{nullptr};
    QHash<int, QJsonObject> hash;
    QList<QJsonObject> strip;
    QList<QJsonObject> ticked[2];  // even and odd slots
    bool agree = false;

    Fixture()
    {
        for (int slot = 0; slot < kPictures; ++slot) {
            if (slot < kPictures - kNotStored) {
                engine.m_comparePics.append(StoredRecord(slot));
                hash.insert(slot, StoredRecord(slot));
            }
            strip.append(StripPicture(slot));
            ticked[slot % 2].append(StripPicture(slot));
        }
        agree = Agree();
    }

    // The baseline's answers.
    static int Slot(const QJsonObject& pic) { return pic.value(QLatin1String(FaceMsg::kUIid)).toInt(); }
    QJsonObject HashSel(const QJsonObject& pic)
    {
        const auto it = hash.find(Slot(pic));
        if (it == hash.end()) return QJsonObject();
        const QString chosen = QLatin1String(FaceMsg::kSelOnUi);
        if (it->value(chosen) != QJsonValue(true)) it->insert(chosen, true);
        return *it;
    }
    void HashExist(const QList<QJsonObject>& pics, QList<QJsonObject>& missing) const
    {
        for (const QJsonObject& pic : pics) {
            if (!hash.contains(Slot(pic))) missing.append(pic);
        }
    }
    void HashSwitch(const QList<QJsonObject>& chosen)
    {
        QSet<int> keys;
        keys.reserve(chosen.size());
        for (const QJsonObject& pic : chosen) keys.insert(Slot(pic));
        const QString flag = QLatin1String(FaceMsg::kSelOnUi);
        for (auto it = hash.begin(); it != hash.end(); ++it) {
            const QJsonValue wanted(keys.contains(it.key()));
            if (it->value(flag) != wanted) it->insert(flag, wanted);
        }
    }

    bool Agree()
    {
        for (const QList<QJsonObject>& chosen : ticked) {
            engine.switchComparePicSel(chosen);
            HashSwitch(chosen);
            for (const QJsonObject& r : engine.m_comparePics) {
                if (hash.value(Slot(r)) != r) return false;
            }
        }
        for (const QJsonObject& pic : strip) {
            if (engine.getSelComparePic(pic) != HashSel(pic)) return false;
        }
        QList<QJsonObject> missing;
        QList<QJsonObject> expected;
        engine.checkPiclsExist(strip, missing);
        HashExist(strip, expected);
        return missing == expected && missing.size() == kNotStored;
    }
};

Fixture& fixture()
{
    static int argc = 1;
    static char name[] = "bench_model_face_compare_pics";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Fixture f;
    return f;
}

template <typename Body>
void Run(benchmark::State& state, Body body)
{
    Fixture& f = fixture();
    if (!f.agree) {
        state.SkipWithError("the engine and the hash disagree");
        return;
    }
    int found = 0;
    int turn = 0;
    for (auto _ : state) found += body(f, turn++ % 2);
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void compare_sel_200(benchmark::State& state)
{
    Run(state, [](Fixture& f, int) {
        int n = 0;
        for (const QJsonObject& pic : f.strip) n += f.engine.getSelComparePic(pic).isEmpty() ? 0 : 1;
        return n;
    });
    state.SetLabel("goal: ratio <= 2");
}

void compare_sel_200_baseline(benchmark::State& state)
{
    Run(state, [](Fixture& f, int) {
        int n = 0;
        for (const QJsonObject& pic : f.strip) n += f.HashSel(pic).isEmpty() ? 0 : 1;
        return n;
    });
}

void compare_exist_200(benchmark::State& state)
{
    Run(state, [](Fixture& f, int) {
        QList<QJsonObject> missing;
        f.engine.checkPiclsExist(f.strip, missing);
        return missing.size();
    });
    state.SetLabel("goal: ratio <= 2");
}

void compare_exist_200_baseline(benchmark::State& state)
{
    Run(state, [](Fixture& f, int) {
        QList<QJsonObject> missing;
        f.HashExist(f.strip, missing);
        return missing.size();
    });
}

void compare_switch_200(benchmark::State& state)
{
    Run(state, [](Fixture& f, int turn) {
        f.engine.switchComparePicSel(f.ticked[turn]);
        return 1;
    });
    state.SetLabel("goal: ratio <= 2");
}

void compare_switch_200_baseline(benchmark::State& state)
{
    Run(state, [](Fixture& f, int turn) {
        f.HashSwitch(f.ticked[turn]);
        return 1;
    });
}

}  // namespace

BENCHMARK(compare_sel_200)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare_sel_200_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare_exist_200)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare_exist_200_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare_switch_200)->Unit(benchmark::kMicrosecond);
BENCHMARK(compare_switch_200_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
