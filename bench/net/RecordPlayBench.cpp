// 1080p remote playback of a 10-second recording from the simulated device over loopback,
// as fast as flow control lets a consumer that takes every frame go: CPU time of the
// session's receiving thread per delivered MB, against a plain socket reader of the same
// playback with the session socket's receive buffer (the opening and one data request,
// then recv calls of 64 KiB until the data ends). The counters show that every frame of the recording was delivered.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DevRecordPlay.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "ProcessCpu.h"
#include "VNNet.h"

namespace {

constexpr uint64_t kBeginUs = 1793872800000000ull;  // 2026-11-05 10:00:00 UTC
constexpr uint64_t kSecondUs = 1000000;
constexpr int kSeconds = 10;
constexpr double kMegabyte = 1048576.0;

// CPU time of the receiving thread between its first and last delivery, and the bytes
// delivered after the first.
struct Meter {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t deliveries = 0;
    bool ended = false;
    double firstCpu = 0, lastCpu = 0;
    uint64_t bytes = 0;

    void Add(std::size_t size)
    {
        const double now = ThreadCpuSeconds();
        std::lock_guard<std::mutex> lock(mutex);
        if (deliveries++ == 0) {
            firstCpu = now;
        } else {
            bytes += size;
        }
        lastCpu = now;
    }
    void End()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        changed.notify_all();
    }
    bool WaitEnd()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return ended; });
    }
};

int OnData(void* frame, uint32_t size, void* user)
{
    auto* meter = static_cast<Meter*>(user);
    if (frame == nullptr) {
        meter->End();
    } else {
        meter->Add(size);
    }
    return 1;
}
void OnStatus(uint32_t, void*) {}

DateTime ToDateTime(uint64_t timeUs)
{
    const devsim::SimDateTime s = devsim::CSimRecordingStore::ToDateTime(timeUs);
    return DateTime{s.year, s.month, s.day, s.hour, s.minute, s.second, 0};
}

// A device holding the 1080p recording on channel 0; false (and the benchmark skipped)
// when the media cannot be made.
bool StartDevice(benchmark::State& state, devsim::CDevSim& sim)
{
    devsim::SimRecordingSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.seconds = kSeconds;
    spec.beginUs = kBeginUs;
    try {
        sim.RecordingStore().AddTestMedia(0, spec);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    if (!sim.Start(0)) {
        state.SkipWithError("simulator did not start");
        return false;
    }
    return true;
}

void Report(benchmark::State& state, Meter& meter, devsim::CDevSim& sim)
{
    const double cpu = meter.lastCpu - meter.firstCpu;
    const double perMb = meter.bytes == 0 ? 0 : cpu / (double(meter.bytes) / kMegabyte);
    state.SetIterationTime(perMb);
    state.counters["cpu_ms_per_MB"] = perMb * 1000.0;
    state.counters["MB"] = double(meter.bytes) / kMegabyte;
    state.counters["deliveries"] = double(meter.deliveries);
    state.counters["frames_stored"] =
        double(sim.RecordingStore().FramesFrom(0, 0, UINT64_MAX).size());
}

void Playback(benchmark::State& state)
{
    for (auto _ : state) {
        devsim::CDevSim sim;
        if (!StartDevice(state, sim)) return;
        NetLoginWait wait;
        void* connection = wait.Connect(sim.Port());
        if (connection == nullptr) {
            state.SkipWithError("no login");
            return;
        }
        Meter meter;
        VNNetRecordPlayParam q{};
        q.begin = ToDateTime(kBeginUs);
        q.end = ToDateTime(kBeginUs + kSeconds * kSecondUs);
        q.dataCallback = &OnData;
        q.statusCallback = &OnStatus;
        q.userData = &meter;
        void* play = VNNetStartRecordPlayEx(connection, &q);
        if (play == nullptr || !meter.WaitEnd()) state.SkipWithError("the playback did not end");
        VNNetStopRecordPlay(&play);
        Report(state, meter, sim);
        VNNetConnectionStop(&connection);
        sim.Stop();
    }
    state.SetLabel("goal: at most 2 times the baseline; deliveries = frames_stored");
}

// The same playback read by a plain socket: the opening 121 in plain mode and a data
// request, then recv calls of 64 KiB until the device goes quiet after its last packet.
void Playback_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        devsim::CDevSim sim;
        if (!StartDevice(state, sim)) return;
        Meter meter;
        std::thread reader([&] {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(sim.Port());
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            timeval tv{0, 300000};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            // The receive buffer the playback session's socket has.
            const int bufferBytes = vnnet::kRecordPlayRecvBufferBytes;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(fd);
                meter.End();
                return;
            }
            std::vector<uint8_t> opening(68, 0);
            const DateTime span[2] = {ToDateTime(kBeginUs), ToDateTime(kBeginUs + kSeconds * kSecondUs)};
            std::memcpy(opening.data() + 12, span, sizeof span);
            devsim::SimHead head{};
            head.type = 121;
            head.size = uint32_t(opening.size());
            head.seq = 1;
            std::vector<uint8_t> request(sizeof head);
            std::memcpy(request.data(), &head, sizeof head);
            request.insert(request.end(), opening.begin(), opening.end());
            devsim::SimHead more{};
            more.type = 122;
            more.subType = 121;
            more.seq = 2;
            request.insert(request.end(), reinterpret_cast<uint8_t*>(&more), reinterpret_cast<uint8_t*>(&more + 1));
            send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            std::vector<uint8_t> buffer(65536);
            std::size_t answer = 0;
            while (answer < sizeof head) {
                const ssize_t n = recv(fd, buffer.data(), sizeof head - answer, 0);
                if (n <= 0) break;
                answer += std::size_t(n);
            }
            for (;;) {
                const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
                if (n <= 0) break;
                meter.Add(std::size_t(n));
            }
            close(fd);
            meter.End();
        });
        reader.join();
        Report(state, meter, sim);
        state.counters["deliveries"] = 0;  // the reader sees bytes, not frames
        sim.Stop();
    }
}

}  // namespace

BENCHMARK(Playback)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Playback_baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
