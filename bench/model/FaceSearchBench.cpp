// A face search of 600 snapped faces through a device's face request engine and the
// simulated device's face analytics, over the device's real face session:
//  - face_search_600: the search, the listing of the found ids, the first page, the other
//    19 pages of 30 in turn (each asked for by id), then every page again from the engine's
//    cache. The figure is the engine's own time on the GUI thread (thread CPU time): the
//    replies it takes, the page turns it serves and the requests it sends. It must take
//    exactly 22 requests (search, listing, 20 pages); any other number fails the run.
//  - face_search_600_baseline: the same 22 requests sent on the same face session one after
//    the other; the figure is the time of those sends and of parsing each reply with
//    QJsonDocument where the engine would take it.
// Goal: at most 1.3 times the baseline. The device, the transport and the device object's
// routing are the same in both runs and not counted; the wall times of both runs are shown
// as counters. Rounds alternate the two runs; the best round of each is kept.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "FaceDeviceBench.h"
#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNChannelNameSource.h"
#include "ProcessCpu.h"
#include "devBase.h"

namespace {

constexpr int kFaces = 600;
constexpr int kPages = kFaces / FaceMsg::kPageSize;
constexpr int kRequests = 2 + kPages;
constexpr int kRounds = 11;
constexpr int kWaitLimitMs = 30000;
// Above 32 bits, as devices number their snaps.
constexpr qint64 kUuidBase = 0x2345678900LL;
// 2024-05-17 08:00:00 UTC, one snap every five seconds.
constexpr int64_t kFirstSnap = 1715932800;
constexpr int kFaceEvent = 1034;
using facebench::Clock;

double ms(Clock::time_point from, Clock::time_point to)
{
    return facebench::Ms(from, to);
}

bool WaitUntil(const std::function<bool()>& done)
{
    return facebench::WaitUntil(done, kWaitLimitMs);
}

// The device's engine, timed where it takes the replies.
class TimedEngine : public FaceOperateObj
{
public:
    explicit TimedEngine(DeviceIteminfo* dev) : FaceOperateObj(dev) {}
    double seconds = 0;

protected:
    void customEvent(QEvent* event) override
    {
        const double start = ThreadCpuSeconds();
        FaceOperateObj::customEvent(event);
        seconds += ThreadCpuSeconds() - start;
    }
};

// Stands where the device's engine stands and only parses what reaches it.
class PlainReplies : public FaceOperateObj
{
public:
    int replies = 0;
    bool allParsed = true;
    double seconds = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (int(event->type()) != kFaceEvent) return;
        auto* e = static_cast<QDevDataEvent*>(event);
        const double start = ThreadCpuSeconds();
        bool parsed = false;
        {
            // Parsed in place and let go of within the time.
            const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(e->data(), e->len()));
            parsed = doc.object().value(QLatin1String(FaceMsg::kData)).isObject();
        }
        seconds += ThreadCpuSeconds() - start;
        allParsed = allParsed && parsed;
        ++replies;
    }
};

struct Device {
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<DeviceIteminfo> dev;
    TimedEngine* engine = nullptr;  // the device's engine; the device owns it
    // What the engine sent in its last run, in order.
    std::vector<std::string> requests;

    bool Start()
    {
        sim = facebench::MakeFaceSim(2);
        devsim::SimFacePlan plan;
        for (int i = 0; i < kFaces; ++i) {
            devsim::SimSnapedFace face;
            face.uuid = kUuidBase + i;
            face.chn = i % 2;
            face.startTime = kFirstSnap + int64_t(i) * 5;
            face.endTime = face.startTime + 2;
            face.person = 1 + i % 3;
            face.ftId = uint32_t(1000 + i);
            plan.faces.push_back(face);
        }
        sim->Faces().SetPlan(plan);
        return facebench::StartWithEngine(*sim, 2, kWaitLimitMs, dev, engine);
    }
    ~Device()
    {
        if (dev) facebench::Logout(*dev);
    }
    std::size_t received() const { return sim->Faces().Received().size(); }
};

QJsonObject Search()
{
    QJsonObject data{{FaceMsg::kMsgId, FaceMsg::kTagVms},
                     {FaceMsg::kStartTime, "2024-05-17 00:00:00"},
                     {FaceMsg::kEndTime, "2024-05-17 23:59:59"},
                     {FaceMsg::kChn, QJsonArray{0, 1}},
                     {FaceMsg::kSimilarity, -1},
                     {FaceMsg::kWithRecord, 1},
                     {FaceMsg::kEngine, 0},
                     {FaceMsg::kCompareCount, 0}};
    return QJsonObject{{FaceMsg::kMsgType, FaceMsg::kSearchSnapedFaces}, {FaceMsg::kData, data}};
}

struct Run {
    double ms = -1;  // the figure: the engine's or the parser's time
    double wallMs = 0;
    int requests = 0;
};

// The page holds the thirty faces of page `page` in time order.
bool PageShown(const FaceOperateObj* engine, int page)
{
    if (engine->m_pageFaces.size() != FaceMsg::kPageSize) return false;
    for (int i = 0; i < FaceMsg::kPageSize; ++i) {
        const QJsonObject& face = engine->m_pageFaces.at(i);
        if (face.value(QLatin1String(FaceMsg::kUUId)).toVariant().toLongLong() !=
                kUuidBase + page * FaceMsg::kPageSize + i ||
            !face.contains(QLatin1String(FaceMsg::kFaceImage))) {
            return false;
        }
    }
    return true;
}

Run EngineRun(Device& d)
{
    Run run;
    TimedEngine* engine = d.engine;
    engine->seconds = 0;
    double pageTurns = 0;
    int shown = 0;
    const QMetaObject::Connection counting =
        QObject::connect(engine, &FaceOperateObj::updatePicForPageReq, [&shown] { ++shown; });
    const std::size_t before = d.received();
    const auto start = Clock::now();
    engine->OnOperateRsp(Search(), d.dev.get());
    bool ok = WaitUntil([&] { return shown > 0; }) && PageShown(engine, 0);
    // The first page came with the search; then every page in turn, then all of them again.
    for (int visit = 1; ok && visit < 2 * kPages; ++visit) {
        const int page = visit % kPages;
        const int seen = shown;
        const double turn = ThreadCpuSeconds();
        engine->getPicForPage(page * FaceMsg::kPageSize);
        pageTurns += ThreadCpuSeconds() - turn;
        ok = WaitUntil([&] { return shown > seen; }) && PageShown(engine, page);
    }
    run.wallMs = ms(start, Clock::now());
    QObject::disconnect(counting);
    const std::vector<std::string> received = d.sim->Faces().Received();
    d.requests.assign(received.begin() + std::ptrdiff_t(before), received.end());
    run.requests = int(d.requests.size());
    if (ok) run.ms = (engine->seconds + pageTurns) * 1000;
    return run;
}

Run BaselineRun(Device& d)
{
    Run run;
    PlainReplies plain;
    d.dev->m_faceOperate = &plain;
    const std::size_t before = d.received();
    const auto start = Clock::now();
    bool ok = !d.requests.empty();
    for (const std::string& text : d.requests) {
        const int seen = plain.replies;
        // The engine's time holds its sends; so does this.
        const double send = ThreadCpuSeconds();
        d.dev->m_dev->sendHumanFaceParam(d.dev->m_faceParamHandle, text.data(), int(text.size()));
        plain.seconds += ThreadCpuSeconds() - send;
        if (!WaitUntil([&] { return plain.replies > seen; })) {
            ok = false;
            break;
        }
    }
    run.wallMs = ms(start, Clock::now());
    d.dev->m_faceOperate = d.engine;
    run.requests = int(d.received() - before);
    if (ok && plain.allParsed) run.ms = plain.seconds * 1000;
    return run;
}

using Figures = facebench::Figures<Run>;

const Figures& Results()
{
    static const Figures figures = [] {
        Figures out;
        Device d;
        if (!d.Start()) return out;
        std::vector<Run> engine;
        std::vector<Run> baseline;
        // The engine's first run gives the requests the baseline repeats.
        engine.push_back(EngineRun(d));
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                baseline.push_back(BaselineRun(d));
                engine.push_back(EngineRun(d));
            } else {
                engine.push_back(EngineRun(d));
                baseline.push_back(BaselineRun(d));
            }
        }
        // Any failed run fails its figure; the request count of every engine run must hold.
        const auto failed = [](const Run& r) { return r.ms < 0 || r.requests != kRequests; };
        out.measured = facebench::BestRun(engine, failed);
        out.baseline = facebench::BestRun(baseline, failed);
        return out;
    }();
    return figures;
}

void face_search_600(benchmark::State& state)
{
    const Run& run = Results().measured;
    std::string error;
    if (run.ms < 0) {
        error = "the search did not show every page";
    } else if (run.requests != kRequests) {
        error = "the search took " + std::to_string(run.requests) + " requests, not 22";
    }
    facebench::ReportFigure(state, run.ms, error);
    state.counters["requests"] = run.requests;
    state.counters["wall_ms"] = run.wallMs;
    state.SetLabel("engine ms of a 600-face search, each page shown twice, 22 requests; goal: at most 1.3 times the baseline");
}

void face_search_600_baseline(benchmark::State& state)
{
    const Run& run = Results().baseline;
    const bool failed = run.ms < 0 || run.requests != kRequests;
    facebench::ReportFigure(state, run.ms, failed ? "the plain exchange did not get its 22 replies" : "");
    state.counters["wall_ms"] = run.wallMs;
}

BENCHMARK(face_search_600)->Iterations(1)->UseRealTime();
BENCHMARK(face_search_600_baseline)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return facebench::RunBenchmarks(argc, argv);
}
