// The repeat-visitor search of 1,000 snaps of 100 visitors (10 snaps each; 50 of them
// library persons, 50 strangers) through the chain and the device's face request engine, the
// simulated face analytics answering every request 5 ms after it came:
//  - repeat_visitor_search_1000: the whole search, from the start to the last visitor. The
//    counters give the chain's requests and the least a chain can send for this search (the
//    library ids, 3 library batches, the search, 20 feature-id batches and per visitor one
//    filter, one match and one step).
//  - repeat_visitor_search_1000_baseline: as many requests, each sent when the answer of the
//    one before came, answered 5 ms later: the time of the device's answers alone.
// The figures are wall times less the simulated device's own work, which runs on the same
// thread here. Goal: at most 1.3 times the baseline.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "RepeatVisitorChain.h"
#include "SimFaceAnalytics.h"
#include "vnDev.h"

namespace {

constexpr int kVisitors = 100;
constexpr int kSnapsEach = 10;
constexpr int kLibraryPersons = 50;
constexpr int kAnswerDelayMs = 5;
constexpr int64_t kMorning = 1715932800;  // 2024-05-17 08:00:00, the device's wall time

// The device's face session: every text goes to the simulator, whose answer reaches the
// engine kAnswerDelayMs later, as a device's answer would.
class DelayedFaces : public vnDev
{
public:
    explicit DelayedFaces(devsim::CSimFaceAnalytics& sim) : vnDev(0, nullptr), m_sim(sim) {}
    int sendHumanFaceParam(void*, const char* data, int size) override
    {
        const QByteArray text(data, size);
        if (!QJsonDocument::fromJson(text).object().value("data").toObject().value("MsgId").toString().startsWith(
                QLatin1String("VMS"))) {
            ++chainRequests;
        }
        std::string answer;
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = m_sim.Take(text.toStdString(), answer);
        deviceSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome != devsim::CSimFaceAnalytics::Outcome::Answer) return 0;
        QTimer::singleShot(kAnswerDelayMs, Qt::PreciseTimer, engine, [this, answer] {
            engine->ParseJsonData(answer.data(), int(answer.size()), device);
        });
        return 0;
    }
    FaceOperateObj* engine = nullptr;
    DeviceIteminfo* device = nullptr;
    int chainRequests = 0;
    // The simulated device's own work (it runs on this thread): not the client's time.
    double deviceSeconds = 0;

private:
    devsim::CSimFaceAnalytics& m_sim;
};

struct Device {
    Device() : facade(sim)
    {
        devsim::SimFacePlan plan;
        plan.groups = {{5, "Staff", 0, 0}, {9, "Stranger", 0, 0}};
        for (int p = 0; p < kLibraryPersons; ++p) {
            devsim::SimLibraryPerson person;
            person.id = 100 + p;
            person.name = "Person " + std::to_string(p);
            person.groupId = 5;
            person.person = p;
            plan.persons.push_back(person);
        }
        int64_t uuid = 1;
        for (int round = 0; round < kSnapsEach; ++round) {
            for (int v = 0; v < kVisitors; ++v) {
                devsim::SimSnapedFace face;
                face.uuid = uuid++;
                face.startTime = kMorning + round * 3600 + v;
                face.endTime = face.startTime + 2;
                face.person = v < kLibraryPersons ? v : -1;
                face.stranger = v < kLibraryPersons ? -1 : v;
                // One picture for all: the pictures are not what is measured.
                face.faceImage = {0xFF, 0xD8, 0xFF, 0xD9};
                face.background = face.faceImage;
                plan.faces.push_back(face);
            }
        }
        for (devsim::SimLibraryPerson& person : plan.persons) person.image = {0xFF, 0xD8, 0xFF, 0xD9};
        sim.SetPlan(plan);
        dev = std::make_unique<DeviceIteminfo>(false, nullptr);
        dev->ID = 1;
        dev->m_dev = &facade;
        dev->m_faceParamHandle = reinterpret_cast<void*>(quintptr(0x10));
        dev->m_faceOperate = new FaceOperateObj(dev.get());
        dev->m_faceGroups.insert(5, QJsonObject{{"Id", 5}, {"Name", "Staff"}});
        dev->m_faceGroups.insert(9, QJsonObject{{"Id", 9}, {"Name", "Stranger"}});
        facade.engine = dev->m_faceOperate;
        facade.device = dev.get();
    }
    ~Device()
    {
        dev->m_faceParamHandle = nullptr;
        dev->m_dev = nullptr;
    }

    devsim::CSimFaceAnalytics sim;
    DelayedFaces facade;
    std::unique_ptr<DeviceIteminfo> dev;
};

int MinimumRequests()
{
    const int snaps = kVisitors * kSnapsEach;
    return 1 + (kLibraryPersons + 19) / 20 + 1 + (snaps + 49) / 50 + kVisitors * (2 + (kSnapsEach + 29) / 30);
}

int g_requests = 0;

void repeat_visitor_search_1000(benchmark::State& state)
{
    Device d;
    RepeatVisitorChain chain;
    RepeatVisitorChain::Criteria criteria;
    criteria.start = QDateTime(QDate(2024, 5, 17), QTime(0, 0));
    criteria.end = QDateTime(QDate(2024, 5, 17), QTime(23, 59, 59));
    criteria.channels = {0};
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        const auto done = QObject::connect(&chain, &RepeatVisitorChain::finished, &loop, [&] {
            ok = true;
            loop.quit();
        });
        const auto failed = QObject::connect(&chain, &RepeatVisitorChain::ended, &loop, [&] { loop.quit(); });
        d.facade.chainRequests = 0;
        d.facade.deviceSeconds = 0;
        const auto start = std::chrono::steady_clock::now();
        chain.start(d.dev.get(), criteria);
        loop.exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall - d.facade.deviceSeconds);
        QObject::disconnect(done);
        QObject::disconnect(failed);
        if (!ok || chain.visitors().size() != kVisitors) {
            state.SkipWithError("the search did not end with 100 visitors");
            break;
        }
        g_requests = d.facade.chainRequests;
    }
    state.counters["requests"] = g_requests;
    state.counters["minimum"] = MinimumRequests();
    state.SetLabel("ratio at most 1.3");
}

void repeat_visitor_search_1000_baseline(benchmark::State& state)
{
    Device d;
    const int requests = g_requests > 0 ? g_requests : MinimumRequests();
    const QByteArray ask = R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"On_RepeatVisitorsSearch_VMS"}})";
    for (auto _ : state) {
        QEventLoop loop;
        int answered = 0;
        d.facade.deviceSeconds = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto each = QObject::connect(d.dev->m_faceOperate, &FaceOperateObj::updateAlarmGrpReq, &loop, [&] {
            if (++answered == requests) {
                loop.quit();
            } else {
                d.facade.sendHumanFaceParam(nullptr, ask.constData(), ask.size());
            }
        });
        d.facade.sendHumanFaceParam(nullptr, ask.constData(), ask.size());
        loop.exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall - d.facade.deviceSeconds);
        QObject::disconnect(each);
    }
    state.counters["requests"] = requests;
}

}  // namespace

BENCHMARK(repeat_visitor_search_1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(repeat_visitor_search_1000_baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
