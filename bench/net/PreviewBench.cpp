// Sixteen live previews of 4 Mbit/s each from the simulated device over loopback into
// callbacks that do nothing: CPU time of the session threads per delivered MB, against
// sixteen plain readers of the same stream bytes with large recv calls. The counters also
// show that every frame sent was delivered (but the last of each stream, which waits for
// the next frame's first packet).

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DevSim.h"
#include "NetLoginWait.h"
#include "ProcessCpu.h"
#include "VNNet.h"
#include "VNFrameHead.h"

namespace {

constexpr int kPreviews = 16;
constexpr std::size_t kFrameBytes = 20000;  // 25 frames a second: 4 Mbit/s
constexpr int kGop = 25;
constexpr uint64_t kFrameIntervalUs = 40000;
constexpr auto kStreamTime = std::chrono::seconds(3);
constexpr double kMegabyte = 1048576.0;

devsim::SimStreamSource Source()
{
    devsim::SimStreamSource source;
    for (int i = 0; i < kGop; ++i) {
        std::vector<uint8_t> frame(VN_FRAME_HEAD_SIZE + kFrameBytes);
        __VN_FRAME_S__ h{};
        std::memcpy(h.Magic, VN_FRAME_MAGIC, 4);
        h.FrameType = i == 0 ? VN_FRAME_I : VN_FRAME_P;
        h.EncodeType = VN_VCODEC_H264;
        h.FrameNo = uint32_t(i + 1);
        h.FrameSize = uint32_t(kFrameBytes);
        h.TimeStamp = 1700000000000000ULL + uint64_t(i) * kFrameIntervalUs;
        h.Pts = h.TimeStamp;
        std::memcpy(frame.data(), &h, sizeof h);
        for (std::size_t k = VN_FRAME_HEAD_SIZE; k < frame.size(); ++k) frame[k] = uint8_t(k * 13 + i);
        source.frames.push_back(std::move(frame));
    }
    return source;
}

// What one receiver measured: the CPU time of its thread between its first and its last
// delivery, and the bytes delivered in that span.
struct Meter {
    std::atomic<uint64_t> frames{0};
    double firstCpu = 0, lastCpu = 0;
    uint64_t bytes = 0;  // after the first delivery

    void Add(std::size_t size)
    {
        const double now = ThreadCpuSeconds();
        if (frames++ == 0) {
            firstCpu = now;
        } else {
            bytes += size;
        }
        lastCpu = now;
    }
};

void OnFrame(void*, uint32_t size, void* user)
{
    static_cast<Meter*>(user)->Add(size);
}
void OnStatus(void*, void*) {}

void Report(benchmark::State& state, std::vector<Meter>& meters)
{
    double cpu = 0;
    uint64_t bytes = 0, frames = 0;
    for (auto& m : meters) {
        cpu += m.lastCpu - m.firstCpu;
        bytes += m.bytes;
        frames += m.frames;
    }
    const double perMb = bytes == 0 ? 0 : cpu / (double(bytes) / kMegabyte);
    state.SetIterationTime(perMb);
    state.counters["cpu_ms_per_MB"] = perMb * 1000.0;
    state.counters["MB"] = double(bytes) / kMegabyte;
    state.counters["frames_delivered"] = double(frames);
}

void Previews(benchmark::State& state)
{
    for (auto _ : state) {
        devsim::CDevSim sim;
        sim.SetStreamSource(Source());
        if (!sim.Start(0)) {
            state.SkipWithError("simulator did not start");
            return;
        }
        NetLoginWait wait;
        void* connection = wait.Connect(sim.Port());
        if (connection == nullptr) {
            state.SkipWithError("no login");
            return;
        }
        std::vector<Meter> meters(kPreviews);
        std::vector<void*> handles;
        for (int i = 0; i < kPreviews; ++i) {
            VNNetPreviewParam q{};
            q.channel = uint32_t(i);
            q.dataCallback = &OnFrame;
            q.statusCallback = &OnStatus;
            q.userData = &meters[std::size_t(i)];
            handles.push_back(VNNetStartPreview(connection, &q));
        }
        std::this_thread::sleep_for(kStreamTime);
        // Let what is on its way arrive, then count.
        sim.Faults().stall = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        uint64_t sent = 0;
        for (std::size_t i = 0; i < sim.StreamCount(); ++i) sent += sim.FramesSent(i);
        Report(state, meters);
        state.counters["frames_sent"] = double(sent);
        state.counters["frames_waiting"] = double(kPreviews);  // the last of each stream
        for (void*& h : handles) VNNetStopPreview(connection, &h);
        VNNetConnectionStop(&connection);
        sim.Stop();
    }
    state.SetLabel("goal: at most 2 times the baseline; frames_delivered = frames_sent - frames_waiting");
}

// The same device streams read by plain sockets: the opening 71 in plain mode, then recv
// calls of 64 KiB until the stream stops.
void Previews_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        devsim::CDevSim sim;
        sim.SetStreamSource(Source());
        if (!sim.Start(0)) {
            state.SkipWithError("simulator did not start");
            return;
        }
        std::vector<Meter> meters(kPreviews);
        std::atomic<bool> stop{false};
        std::vector<std::thread> readers;
        for (int i = 0; i < kPreviews; ++i) {
            readers.emplace_back([&, i] {
                const int fd = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(sim.Port());
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                timeval tv{0, 100000};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
                if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    close(fd);
                    return;
                }
                devsim::SimHead head{};
                head.type = 71;
                head.size = 12;
                head.seq = uint32_t(i + 1);
                std::vector<uint8_t> request(16 + 12, 0);
                std::memcpy(request.data(), &head, 16);
                std::memcpy(request.data() + 16, &i, 4);
                send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                std::vector<uint8_t> buffer(65536);
                std::size_t answer = 0;
                while (answer < 16 && !stop) {
                    const ssize_t n = recv(fd, buffer.data(), 16 - answer, 0);
                    if (n > 0) answer += std::size_t(n);
                    if (n == 0) break;
                }
                Meter& m = meters[std::size_t(i)];
                while (!stop) {
                    const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
                    if (n == 0) break;
                    if (n > 0) m.Add(std::size_t(n));
                }
                close(fd);
            });
        }
        std::this_thread::sleep_for(kStreamTime);
        sim.Faults().stall = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
        for (auto& t : readers) t.join();
        Report(state, meters);
        state.counters["frames_delivered"] = 0;  // the reader sees bytes, not frames
        sim.Stop();
    }
}

}  // namespace

BENCHMARK(Previews)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Previews_baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
