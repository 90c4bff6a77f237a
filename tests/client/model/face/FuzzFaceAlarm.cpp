// Face-alarm pushes are untrusted. The bytes are taken as a push as they are, and then drive a
// well-formed push built from them (either array, null arrays, elements that are not objects,
// "Chn" and "Id" of every shape, pictures or none). Whatever comes, every file written comes
// back through the show ticks, at most five a tick, each record without "Image3", "Image4"
// and "Feature", with the client's keys, and a face alarm always says whether it matched.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QDir>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "DeviceIteminfo.h"
#include "DiskThreadWrap.h"
#include "FaceOperateObj.h"
#include "FuzzFaceSupport.h"
#include "GlobalArg.h"
#include "ScratchDir.h"
#include "VNAppSettings.h"
#include "vnDev.h"

namespace {

using fuzzface::Bytes;

// The first byte picks the shape and some shapes read a second one. An Undefined result means no
// key at all, which element() honours by not inserting it; the null of case 1 goes in as an
// explicit null.
QJsonValue chnValue(Bytes& in)
{
    switch (in.next() % 7) {
    case 0: return QJsonValue(QJsonValue::Undefined);
    case 1: return QJsonValue();
    case 2: return QJsonValue(QString::number(in.next()));
    case 3: return QJsonValue(-int(in.next()));
    case 4: return QJsonValue(1e300);
    case 5: return QJsonValue(QJsonArray{1});
    default: return QJsonValue(int(in.next() % 16));
    }
}

QJsonValue idValue(Bytes& in)
{
    switch (in.next() % 7) {
    case 0: return QJsonValue(QJsonValue::Undefined);
    case 1: return QJsonValue();
    case 2: return QJsonValue(QStringLiteral("x"));
    case 3: return QJsonValue(QString::number(in.next()));
    case 4: return QJsonValue(QJsonObject{{"Id", 1}});
    case 5: return QJsonValue(-1);
    // Widened to 64 bits first because the shift reaches 39. The largest id, 255 << 39, is about
    // 1.4e14: past a 32-bit int, yet below 2^53, so a JSON double still holds it exactly.
    default: return QJsonValue(qint64(in.next()) << (in.next() % 40));
    }
}

QJsonValue element(Bytes& in)
{
    const unsigned shape = in.next() % 10;
    if (shape == 0) return QJsonValue(int(in.next()));
    if (shape == 1) return QJsonValue(QJsonArray{QJsonObject{{"Chn", 1}}});
    if (shape == 2) return QJsonValue();
    QJsonObject e;
    const QJsonValue chn = chnValue(in);
    if (!chn.isUndefined()) e.insert("Chn", chn);
    const QJsonValue id = idValue(in);
    if (!id.isUndefined()) e.insert("Id", id);
    const char* const pictures[] = {"Image1", "Image2", "Image3", "Image4", "Feature", "ObjectImage", "Background"};
    const unsigned which = in.next();
    // Bit i of the byte puts in picture i, so 0x05 gives "Image1" and "Image3". A chosen picture
    // reads another byte for its length, from 0 to 2040 characters, so empty pictures occur as
    // well.
    for (int i = 0; i < 7; ++i) {
        if (which & (1u << i)) e.insert(pictures[i], QString(int(in.next()) * 8, QLatin1Char('A')));
    }
    // A number under a key that check() wants as text beginning with "5-", so the push's own value
    // must not survive into the record shown.
    if (in.next() % 3 == 0) e.insert("UniquelyId", QJsonValue(int(in.next())));
    if (in.next() % 3 == 0) e.insert("EndTime", QJsonValue(QString::number(in.next())));
    return e;
}

QByteArray push(Bytes& in)
{
    QJsonArray elements;
    const int n = int(in.next() % 12);
    // At most 11 elements, and fewer when the input ends: next() then returns 0 and the rest would
    // all be the plain number 0.
    for (int i = 0; i < n && in.more(); ++i) elements.append(element(in));
    QJsonObject top;
    switch (in.next() % 6) {
    case 0: top.insert("FaceInfo", elements); break;
    case 1: top.insert("SnapedObjInfo", elements); break;
    case 2: top.insert("FaceInfo", QJsonValue()); top.insert("SnapedObjInfo", elements); break;
    case 3: top.insert("FaceInfo", elements); top.insert("SnapedObjInfo", elements); break;
    case 4: top.insert("FaceInfo", QJsonObject{{"Chn", 1}}); break;
    default: top.insert("Other", elements); break;
    }
    if (in.next() % 9 == 0) return QJsonDocument(QJsonArray{top}).toJson(QJsonDocument::Compact);
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

// The world below is never destroyed; its folder is, at exit.
const vntest::ScratchDir& scratch()
{
    static const vntest::ScratchDir dir("vn-face-alarm-fuzz");
    return dir;
}

struct World
{
    QDir home{QString::fromStdString(scratch().path())};
    DeviceIteminfo* device = nullptr;
    FaceOperateObj* engine = nullptr;
    QList<QJsonObject> shown;
    QString fence;

    World()
    {
        qputenv("HOME", home.path().toUtf8());
        GlobalArg::initFromExecutable(home.path() + QStringLiteral("/VnClient"));
        device = fuzzface::MakeDevice(5, new vnDev(0, nullptr));
        device->Name = QStringLiteral("F5");
        engine = new FaceOperateObj(nullptr);
        // The target calls onFacePicShow() itself and counts the records of each tick; a timer
        // firing inside processEvents() would upset that count.
        engine->PauseFaceTimer();
        QObject::connect(engine, &FaceOperateObj::previewFaceAlarm, engine,
                         [this](QJsonObject* alarm) { shown.append(*alarm); });
        fence = home.filePath(QStringLiteral("fence.face"));
        QFile file(fence);
        if (!file.open(QIODevice::WriteOnly) || file.write("{}") != 2) std::abort();
    }

    // Waits until every job queued so far has run, then takes what they posted here.
    void drain()
    {
        // The wait loop handles no events, so the flag must be set from another thread or inside
        // getData() itself; hence an atomic, shared with the callback so that it lives as long as
        // either side needs it.
        auto done = std::make_shared<std::atomic<bool>>(false);
        DiskThreadWrap::getDkWrap()->getData(QStringList{fence}, [done](QList<QJsonObject>) { done->store(true); });
        for (int spins = 0; !done->load(); ++spins) {
            // After 100000 sleeps of 50 microseconds, at least 5 seconds, a stuck disk queue
            // counts as a failure instead of hanging the run.
            if (spins > 100000) std::abort();
            QThread::usleep(50);
        }
        QCoreApplication::processEvents();
    }
};

void check(const QJsonObject& alarm)
{
    if (alarm.contains("Image3") || alarm.contains("Image4") || alarm.contains("Feature")) std::abort();
    // The 5 is the device id given to MakeDevice(). toString() is empty for a value that isn't
    // text, so a number left here fails as well.
    if (!alarm.value("UniquelyId").toString().startsWith(QLatin1String("5-"))) std::abort();
    if (alarm.value("DeviceName") != QJsonValue(QStringLiteral("F5"))) std::abort();
    if (!alarm.contains("Chn")) std::abort();
    const QString type = alarm.value("alarmType").toString();
    if (type == QLatin1String("FaceInfo")) {
        const QJsonValue id = alarm.value("Id");
        // A face alarm needs an "Id" that is a number or non-empty text; absent, null or object
        // ids end the run. A "SnapedObjInfo" alarm is not held to this.
        if (!id.isDouble() && !(id.isString() && !id.toString().isEmpty())) std::abort();
    } else if (type != QLatin1String("SnapedObjInfo")) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzface::EnsureApplication();
    static World* world = new World;

    world->engine->ParseFaceAlarmData(reinterpret_cast<const char*>(data), int(size), world->device);
    Bytes in(data, size);
    for (int step = 0; step < 3 && in.more(); ++step) {
        const QByteArray text = push(in);
        // The length takes in QByteArray's closing zero byte, while the raw call above passes
        // exactly the input's bytes, so both ways of giving the length are tried.
        world->engine->ParseFaceAlarmData(text.constData(), text.size() + 1, world->device);
    }
    world->drain();
    // Read after drain(), when the queued writes have run and what they posted has been delivered;
    // earlier the count could be short.
    const int written = world->engine->pendingFaceFiles();
    world->shown.clear();
    for (int tick = 0; world->engine->pendingFaceFiles() > 0; ++tick) {
        // Ends the run if ticks stop making progress. With 12 files and five a tick, three ticks
        // are enough, far under this limit.
        if (tick > written) std::abort();
        const int before = world->shown.size();
        world->engine->onFacePicShow();
        world->drain();
        if (world->shown.size() - before > FaceOperateObj::kFaceShowBatch) std::abort();
    }
    if (world->shown.size() != written) std::abort();
    for (const QJsonObject& alarm : qAsConst(world->shown)) check(alarm);
    // The folder is emptied because the World lives on and the next input has to start without
    // this one's files.
    QDir folder(VNAppSettings::instance()->facePicCacheFolder());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
    return 0;
}
