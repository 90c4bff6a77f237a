// The repeat-visitor chain under random device answers: filter passes that name pending,
// grouped, unknown, wide or textual ids, "Counting" of any length and type, matches of any
// ids, steps with other visitors' records or none, failures, doubled and stale answers. Every
// filter pass must take at least its subject out of the pending lists, so the search ends
// within as many passes as snaps were found, and it always ends: finished or failed.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FaceOperateObj.h"
#include "FuzzFaceSupport.h"
#include "RepeatVisitorChain.h"
#include "vnDev.h"

namespace {

using fuzzface::Bytes;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class Facade : public vnDev
{
public:
    Facade() : vnDev(0, nullptr) {}
    int sendHumanFaceParam(void*, const char* data, int size) override
    {
        last = QJsonDocument::fromJson(QByteArray(data, size)).object();
        ++sent;
        return 0;
    }
    QJsonObject last;
    int sent = 0;
};

void Reply(FaceOperateObj& engine, DeviceIteminfo* dev, const char* type, QJsonObject data,
           const char* tag = "On_RepeatVisitorsSearch_VMS")
{
    data.insert("MsgId", QLatin1String(tag));
    const QByteArray text =
        QJsonDocument(QJsonObject{{"msgType", QLatin1String(type)}, {"data", data}}).toJson(QJsonDocument::Compact);
    engine.ParseJsonData(text.constData(), text.size(), dev);
}

// An id as a device might write it.
QJsonValue Id(Bytes& in, const QList<qint64>& pending)
{
    const quint32 known =
        pending.isEmpty() ? in.next() : quint32(pending.at(int(in.next() % unsigned(pending.size()))));
    switch (in.next() % 8) {
    case 0: return QString::number(known);
    case 1: return double(known) + 4294967296.0;  // beyond 32 bits
    case 2: return double(in.next() * 977u);      // any id
    case 3: return QJsonValue();
    case 4: return qint64(qint32(known));  // as a signed 32-bit number
    default: return double(known);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzface::EnsureApplication();
    static bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    Bytes in(data, size);
    Facade facade;
    // The device does not own the facade: it is taken back before the device goes.
    const auto release = [](DeviceIteminfo* d) {
        d->m_faceParamHandle = nullptr;
        d->m_dev = nullptr;
        delete d;
    };
    std::unique_ptr<DeviceIteminfo, decltype(release)> dev(fuzzface::MakeDevice(1, &facade), release);
    auto* engine = new FaceOperateObj(dev.get());
    dev->m_faceOperate = engine;
    dev->m_faceGroups.insert(5, QJsonObject{{"Id", 5}, {"Name", "Staff"}});

    RepeatVisitorChain chain;
    QSignalSpy finished(&chain, &RepeatVisitorChain::finished);
    QSignalSpy ended(&chain, &RepeatVisitorChain::ended);
    RepeatVisitorChain::Criteria criteria;
    criteria.channels = {0};
    if (in.next() % 2) criteria.groupIds = {5};
    if (!chain.start(dev.get(), criteria)) std::abort();
    Reply(*engine, dev.get(), "AI_getAddedFacesId", {{"FaceIds", QJsonArray{7, 8}}}, "On_RepeatVisitors_VMS");
    Reply(*engine, dev.get(), "AI_getAddedFacesById",
          {{"Count", 2}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 7}, {"Name", "A"}}, QJsonObject{{"Id", 8}}}}},
          "Add_RepeatVisitorGroupPic_VMS");
    const int found = 1 + int(in.next() % 40);
    Reply(*engine, dev.get(), "AI_searchSnapedFaces", {{"Count", found}, {"Result", QJsonArray{0}}});
    QJsonArray uuids;
    QJsonArray ftIds;
    for (int i = 0; i < found; ++i) {
        uuids.append(double(in.next() % 4 == 0 ? in.next() % 8 : 1000u + unsigned(i)));  // some repeated
        ftIds.append(double(in.next()));
    }
    Reply(*engine, dev.get(), "AI_getSnapedFeaturesId", {{"UUIds", uuids}, {"FtIds", ftIds}, {"Result", QJsonArray{0}}});
    if (!chain.isRunning()) {
        if (ended.isEmpty()) std::abort();  // an end that is no failure must be reported
        return 0;
    }
    const int initial = chain.pendingUUIds().size();
    int passes = 0;
    for (int step = 0; chain.isRunning() && step < 10000; ++step) {
        const QString type = facade.last.value("msgType").toString();
        const QList<qint64> pending = chain.pendingUUIds();
        // Now and then an answer the chain does not wait for, or a failure.
        const unsigned what = in.next() % 16;
        if (what == 0) {
            Reply(*engine, dev.get(), "AI_matchAddedFaces", {{"FaceIds", QJsonArray{7}}});
            continue;
        }
        if (what == 1 && in.next() % 4 == 0) {
            Reply(*engine, dev.get(), "AI_filterSnapedFaces", {{"Result", QJsonArray{3}}});
            break;
        }
        if (type == QLatin1String("AI_filterSnapedFaces")) {
            QJsonArray matched;
            QJsonArray counting;
            const int n = int(in.next() % 6);
            for (int i = 0; i < n; ++i) matched.append(Id(in, pending));
            const int c = int(in.next() % 8);
            for (int i = 0; i < c; ++i) counting.append(in.next() % 5 == 0 ? QJsonValue("0") : QJsonValue(int(in.next() % 3)));
            const int before = pending.size();
            Reply(*engine, dev.get(), "AI_filterSnapedFaces",
                  {{"MatchedIds", matched}, {"Counting", counting}, {"Count", int(in.next() % 9) - 1}});
            ++passes;
            if (chain.pendingUUIds().size() >= before) std::abort();  // the subject always leaves
        } else if (type == QLatin1String("AI_matchAddedFaces")) {
            QJsonArray ids;
            const int n = int(in.next() % 4);
            for (int i = 0; i < n; ++i) ids.append(in.next() % 3 == 0 ? QJsonValue("7") : QJsonValue(int(in.next() % 10)));
            Reply(*engine, dev.get(), "AI_matchAddedFaces", {{"FaceIds", ids}});
        } else if (type == QLatin1String("AI_getSnapedFacesById")) {
            const QJsonArray asked = facade.last.value("data").toObject().value("UUIds").toArray();
            QJsonArray records;
            const int n = int(in.next() % 4);
            for (int i = 0; i < n; ++i) {
                const QJsonValue id = asked.isEmpty() || in.next() % 4 == 0 ? QJsonValue(int(in.next()))
                                                                             : asked.at(int(in.next() % unsigned(asked.size())));
                records.append(QJsonObject{{"UUId", id}, {"StartTime", double(in.next()) * 1e7}, {"Chn", 0}});
            }
            Reply(*engine, dev.get(), "AI_getSnapedFacesById", {{"SnapedFaceInfo", records}, {"Count", n}});
        } else {
            break;
        }
        if (passes > initial) std::abort();
    }
    // Whatever came, the search is over once the last answer was handled or a failure ended it.
    if (chain.isRunning()) {
        const QString type = facade.last.value("msgType").toString();
        if (in.more() && type != QLatin1String("AI_filterSnapedFaces") && type != QLatin1String("AI_matchAddedFaces") &&
            type != QLatin1String("AI_getSnapedFacesById")) {
            std::abort();
        }
    } else if (finished.isEmpty() && ended.isEmpty()) {
        std::abort();
    }
    for (VNRepeatVisitorsObj* visitor : chain.visitors()) {
        if (visitor->m_UUIds.isEmpty()) std::abort();
    }
    return 0;
}
