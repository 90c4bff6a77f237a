// The road of face alarms from the device's push to the live list:
//  - face_alarm_1000: 1,000 face alarms (one push each, pictures of 8 to 16 KB as Base64 and
//    a feature) through ParseFaceAlarmData, the disk thread's writes, the engine's show ticks
//    (driven back to back rather than every 300 ms) and the read-back, until all 1,000 have
//    been emitted as previewFaceAlarm. It also reports gui_us_per_alarm, the GUI thread's CPU
//    time per shown alarm (parsing, queueing, ticks and the read-back's delivery).
//  - face_alarm_1000_baseline: the same 1,000 files' bytes written and read back with QFile
//    on one thread.
// Goal: at most 2 times the baseline.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "DeviceIteminfo.h"
#include "DiskThreadWrap.h"
#include "FaceOperateObj.h"
#include "GlobalArg.h"
#include "ProcessCpu.h"
#include "VNAppSettings.h"

namespace {

constexpr int kAlarms = 1000;

QString Filler(int chars, int seed)
{
    QString out(chars, QLatin1Char('A'));
    for (int i = 0; i < chars; i += 5) out[i] = QLatin1Char(char('a' + (seed + i) % 26));
    return out;
}

QJsonObject Element(int n)
{
    return QJsonObject{{"Chn", n % 4},
                       {"EndTime", 1700000000 + n},
                       {"Id", n % 3 == 0 ? 7 : -1},
                       {"GrpId", n % 3 == 0 ? 1 : -1},
                       {"Name", n % 3 == 0 ? "Anna" : ""},
                       {"Similarity", 87.5},
                       {"Image1", Filler(8000, n)},
                       {"Image2", Filler(12000, n + 1)},
                       {"Image3", Filler(16000, n + 2)},
                       {"Image4", Filler(12000, n + 3)},
                       {"Feature", Filler(700, n + 4)}};
}

struct Road
{
    QTemporaryDir home;
    DeviceIteminfo* device = nullptr;
    std::unique_ptr<FaceOperateObj> engine;
    QList<QByteArray> pushes;
    QList<QByteArray> fileBytes;  // what the disk thread writes for each alarm
    QString folder;
    QString fence;
    int shown = 0;
    double guiSeconds = 0;
    int rounds = 0;

    Road()
    {
        qputenv("HOME", home.path().toUtf8());
        GlobalArg::initFromExecutable(home.path() + QStringLiteral("/VnClient"));
        folder = VNAppSettings::instance()->facePicCacheFolder();
        device = new DeviceIteminfo(false, nullptr);
        device->ID = 12;
        device->Name = QStringLiteral("Face12");
        engine = std::make_unique<FaceOperateObj>(nullptr);
        engine->PauseFaceTimer();
        QObject::connect(engine.get(), &FaceOperateObj::previewFaceAlarm, engine.get(),
                         [this](QJsonObject* alarm) { shown += alarm->isEmpty() ? 0 : 1; });
        for (int n = 0; n < kAlarms; ++n) {
            const QJsonObject element = Element(n);
            pushes.append(QJsonDocument(QJsonObject{{"FaceInfo", QJsonArray{element}}}).toJson(QJsonDocument::Compact));
            QJsonObject record = element;
            record.insert("UniquelyId", QStringLiteral("12-%1-{00000000-0000-0000-0000-%2}").arg(n % 4).arg(n, 12, 10, QLatin1Char('0')));
            record.insert("alarmType", "FaceInfo");
            record.insert("DeviceName", "Face12");
            fileBytes.append(QJsonDocument(record).toJson(QJsonDocument::Indented));
        }
        fence = home.filePath(QStringLiteral("fence.face"));
        QFile file(fence);
        if (!file.open(QIODevice::WriteOnly) || file.write("{}") != 2) std::abort();
    }
    ~Road() { delete device; }

    void clearFolder()
    {
        QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
    }

    // Waits for the disk thread to finish what was queued and takes what it posted here.
    void drain()
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        DiskThreadWrap::getDkWrap()->getData(QStringList{fence}, [done](QList<QJsonObject>) { done->store(true); });
        while (!done->load()) QThread::usleep(20);
        QCoreApplication::processEvents();
    }

    bool runAlarms()
    {
        clearFolder();
        shown = 0;
        const double cpu0 = ThreadCpuSeconds();
        for (const QByteArray& push : qAsConst(pushes)) {
            engine->ParseFaceAlarmData(push.constData(), push.size() + 1, device);
        }
        // Ticks as soon as the writes are confirmed; each tick reads five files back.
        while (shown < kAlarms) {
            QCoreApplication::processEvents();
            if (engine->pendingFaceFiles() > 0) {
                engine->onFacePicShow();
            } else {
                drain();
            }
        }
        guiSeconds += ThreadCpuSeconds() - cpu0;
        ++rounds;
        return shown == kAlarms;
    }

    bool runBaseline()
    {
        clearFolder();
        qint64 bytes = 0;
        for (int n = 0; n < kAlarms; ++n) {
            QFile file(QStringLiteral("%1/b%2.face").arg(folder).arg(n));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            file.write(fileBytes.at(n));
        }
        for (int n = 0; n < kAlarms; ++n) {
            QFile file(QStringLiteral("%1/b%2.face").arg(folder).arg(n));
            if (!file.open(QIODevice::ReadOnly)) return false;
            bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
        return true;
    }
};

Road& TheRoad()
{
    static Road* road = new Road;
    return *road;
}

void face_alarm_1000(benchmark::State& state)
{
    Road& road = TheRoad();
    road.guiSeconds = 0;
    road.rounds = 0;
    for (auto _ : state) {
        if (!road.runAlarms()) {
            state.SkipWithError("alarms lost");
            return;
        }
    }
    state.counters["gui_us_per_alarm"] = road.guiSeconds * 1e6 / (double(road.rounds) * kAlarms);
}

void face_alarm_1000_baseline(benchmark::State& state)
{
    Road& road = TheRoad();
    for (auto _ : state) {
        if (!road.runBaseline()) {
            state.SkipWithError("baseline files not written");
            return;
        }
    }
}

BENCHMARK(face_alarm_1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(face_alarm_1000_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
