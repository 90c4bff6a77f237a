// A day search of 2,000 records through the device facade against the network SDK alone:
//  - wrapper_day_search_ms: wall time from devBase::searchRecordByDay until the receiver on
//    the main thread has the 2,000 records (1004, one batch event a device reply) and the end
//    of the answers, against VNNetAsyncQueryRecordFileByDay of the same day on the same
//    simulated device with a whole-array callback that counts the records (goal: at most 1.5
//    times).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DevParams.h"
#include "AlternateRounds.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNNet.h"
#include "devBase.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kRecordSeconds = 40;
constexpr int kRounds = 6;
using Clock = std::chrono::steady_clock;

devsim::SimDateTime DayTime(int second)
{
    devsim::SimDateTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 6;
    t.hour = uint8_t(second / 3600);
    t.minute = uint8_t(second / 60 % 60);
    t.second = uint8_t(second % 60);
    return t;
}

// A device whose channel 0 holds kRecords recordings on 2024-05-06, one after the other.
std::unique_ptr<devsim::CDevSim> StartDevice()
{
    devsim::DevSimConfig config;
    config.udp = false;
    auto sim = std::make_unique<devsim::CDevSim>(config);
    for (int i = 0; i < kRecords; ++i) {
        sim->Records().Add({0, DayTime(i * kRecordSeconds), DayTime(i * kRecordSeconds + kRecordSeconds - 1), 1,
                            uint32_t(1000 + i)});
    }
    if (!sim->Start(0)) return nullptr;
    return sim;
}

// Counts the search's records on the main thread, walking each reply's batch; an entry
// without a JSON object ends a reply.
class Receiver : public QObject
{
public:
    bool loggedIn = false;
    bool done = false;
    int records = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == VNEvent::DevConnect) {
            const auto* e = static_cast<QDevDataEvent*>(event);
            if (e->data() != nullptr && std::strstr(e->data(), "\"success\"") != nullptr) loggedIn = true;
            return;
        }
        if (event->type() != VNEvent::RecordByDay) return;
        const auto* answers = static_cast<QDevDataBatchEvent*>(event);
        for (std::size_t i = 0; i < answers->size(); ++i) {
            const char* const text = answers->data(i);
            if (text != nullptr && std::strstr(text, "\"time\"") != nullptr) {
                ++records;
            } else if (records >= kRecords) {
                done = true;
            }
        }
    }
};

bool PumpUntil(const bool& flag, int seconds)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!flag && Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return flag;
}

const char kRequest[] = R"({"channel": 0, "record type": 4294967295, "stream type": "main stream", )"
                        R"("begin time": "2024-05-06 00:00:00", "end time": "2024-05-06 23:59:59"})";

// One search through the facade: milliseconds, or 0 when it did not complete.
double WrapperRun(devsim::CDevSim& sim, int& records)
{
    Receiver receiver;
    devBase* dev = devBase::createDev(VENDOR_VN);
    const std::string login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(sim.Port()) +
                              ", \"user\": \"admin\", \"password\": \"123456\"}";
    double ms = 0;
    if (dev->startConnect(_Connect_Params_{&receiver, nullptr, login.c_str()}) == 0 && PumpUntil(receiver.loggedIn, 10)) {
        const auto start = Clock::now();
        void* search = dev->searchRecordByDay(_Record_Params_{&receiver, nullptr, kRequest});
        if (search != nullptr && PumpUntil(receiver.done, 60)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        dev->stopRecordSearch(search);
    }
    devBase::destroyDev(&dev);
    records = receiver.records;
    return ms;
}

struct NetCount {
    std::atomic<int> records{0};
    static void OnRecords(RecordDetailRsp*, uint32_t count, void* user)
    {
        static_cast<NetCount*>(user)->records += int(count);
    }
};

// The same search on the network SDK alone: milliseconds, or 0 when it did not complete.
double BaselineRun(devsim::CDevSim& sim)
{
    NetLoginWait login;
    void* connection = login.Connect(sim.Port());
    if (connection == nullptr) return 0;
    NetCount count;
    VNNetRecordByDayParam param{};
    param.channel = 0;
    param.recordType = 0xFFFFFFFFu;
    param.begin = DateTime{2024, 5, 6, 0, 0, 0, 0};
    param.end = DateTime{2024, 5, 6, 23, 59, 59, 0};
    param.mode = 3;
    param.callback = reinterpret_cast<void*>(&NetCount::OnRecords);
    param.userData = &count;
    const auto start = Clock::now();
    const uint32_t id = VNNetAsyncQueryRecordFileByDay(connection, &param);
    const auto end = start + std::chrono::seconds(60);
    while (id != 0 && count.records < kRecords && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double ms = count.records >= kRecords ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : 0;
    VNNetAsyncQueryRecordFileStop(connection, id);
    VNNetConnectionStop(&connection);
    return ms;
}

// The two take turns on one device; each figure is the least of its rounds.
struct Figures {
    double wrapper = 0, baseline = 0;
    int records = 0;
};

const Figures& Measured()
{
    static const Figures figures = [] {
        Figures f;
        auto sim = StartDevice();
        if (!sim) return f;
        std::vector<double> w, b;
        AlternateRounds(
            kRounds, [&] { w.push_back(WrapperRun(*sim, f.records)); }, [&] { b.push_back(BaselineRun(*sim)); });
        // A round that did not complete counts as no figure at all.
        f.wrapper = std::count(w.begin(), w.end(), 0.0) == 0 ? *std::min_element(w.begin(), w.end()) : 0;
        f.baseline = std::count(b.begin(), b.end(), 0.0) == 0 ? *std::min_element(b.begin(), b.end()) : 0;
        return f;
    }();
    return figures;
}

void wrapper_day_search_ms(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper <= 0) state.SkipWithError("the search through the facade did not complete");
        state.counters["figure"] = Measured().wrapper;
        state.counters["records"] = Measured().records;
    }
    state.SetLabel("ms for 2,000 records to posted events; goal: at most 1.5 times the baseline");
}

void wrapper_day_search_ms_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().baseline <= 0) state.SkipWithError("the search on the network SDK did not complete");
        state.counters["figure"] = Measured().baseline;
    }
}

}  // namespace

BENCHMARK(wrapper_day_search_ms)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(wrapper_day_search_ms_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);
