// A 256 MiB recording downloaded from the simulated device over loopback into a private
// record file, against a plain reader of the same device stream that writes what it
// receives with fwrite. Time from the request to the last byte on disk; the recording is
// made at run time and every file is removed afterwards. The device cuts the frames into
// 8 KiB packet slots, as it does for high-resolution streams.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "DevSim.h"
#include "VNFrameHead.h"
#include "VNNet.h"

namespace {

// Measures how fast a stored recording reaches the disk, once through the library and once through
// a bare socket. StartDevice builds the frames in memory, hands them to a simulator and returns
// the entry that both benchmarks put in their request. The library run logs in, starts the
// download and sleeps on a Waiter until the closing status arrives from a callback; the baseline
// writes the request bytes itself and reads until the stream ends. Both pass their seconds and
// byte count to Report and remove the folder they wrote to.
constexpr std::size_t kPayloadBytes = 65536 - VN_FRAME_HEAD_SIZE;
constexpr int kFrames = 4096;  // 256 MiB with their heads
constexpr int kGop = 25;
constexpr uint64_t kFirstUs = 1700000000000000ULL;
// 40,000 microseconds is 25 frames a second, so the 4,096 frames span about 164 seconds of
// recorded time and each group of 25 lasts one second.
constexpr uint64_t kFrameIntervalUs = 40000;
constexpr double kMegabyte = 1048576.0;

// The process ID keeps runs in parallel apart, and it stays the same for the whole process, so the
// calls that create, use and remove the folder agree on the path.
std::string Folder()
{
    return "/tmp/vn-bench-download-" + std::to_string(getpid());
}

// The device with the recording on channel 0, and the recording's entry; false (the
// benchmark skipped) when the device did not start.
bool StartDevice(benchmark::State& state, devsim::CDevSim& sim, RecordDetailRsp& entry)
{
    std::vector<std::vector<uint8_t>> frames;
    frames.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> frame(VN_FRAME_HEAD_SIZE + kPayloadBytes);
        __VN_FRAME_S__ h{};
        std::memcpy(h.Magic, VN_FRAME_MAGIC, 4);
        // Frames 0, 25, 50 and so on are key frames; the others depend on them.
        h.FrameType = i % kGop == 0 ? VN_FRAME_I : VN_FRAME_P;
        h.EncodeType = VN_VCODEC_H264;
        h.FrameNo = uint32_t(i + 1);
        // The size in the head counts the payload alone, so head and payload together make 65,536
        // bytes.
        h.FrameSize = uint32_t(kPayloadBytes);
        h.TimeStamp = kFirstUs + uint64_t(i) * kFrameIntervalUs;
        h.Pts = h.TimeStamp;
        std::memcpy(frame.data(), &h, sizeof h);
        // Marks one payload byte in 61 and leaves the rest zero; the value depends on the position
        // and the frame, so neighbouring frames differ.
        for (std::size_t k = VN_FRAME_HEAD_SIZE; k < frame.size(); k += 61) frame[k] = uint8_t(k + unsigned(i));
        frames.push_back(std::move(frame));
    }
    sim.Downloads().SetLargeSlots(true);
    // The frames are moved into the store, so the vector must not be used afterwards. The device
    // starts only if the recording was accepted.
    if (!sim.RecordingStore().Add(0, std::move(frames)) || !sim.Start(0)) {
        state.SkipWithError("simulator did not start");
        return false;
    }
    const devsim::SimRecording r = sim.RecordingStore().Recordings(0).at(0);
    entry = RecordDetailRsp{};
    entry.StructSize = sizeof entry;
    // Pairs each time field of the entry with its microsecond value, so begin and end go through
    // the same conversion.
    for (auto pair : {std::make_pair(&entry.begin, r.beginUs), std::make_pair(&entry.end, r.endUs)}) {
        const devsim::SimDateTime t = devsim::CSimRecordingStore::ToDateTime(pair.second);
        *pair.first = DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, 0};
    }
    // The 268,435,456 bytes fit in 32 bits; a recording of 4 GiB or more would be cut here.
    entry.size = uint32_t(r.bytes);
    return true;
}

// Hands one awaited status from a callback to the benchmark thread. Set wanted before starting the
// operation, because Note reads it without the lock. Once set, seen stays true, so a status that
// arrives before Wait is not lost.
struct Waiter {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t wanted = 0;
    bool seen = false;
    void Note(uint32_t status)
    {
        if (status != wanted) return;
        std::lock_guard<std::mutex> lock(mutex);
        seen = true;
        changed.notify_all();
    }
    bool Wait(int seconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers both spurious wakeups and a status already noted; on a timeout the
        // result is false.
        return changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return seen; });
    }
    static void OnConnection(void* status, void* user)
    {
        // The status travels in the pointer's own value, so it is converted back to a number and
        // never dereferenced.
        static_cast<Waiter*>(user)->Note(uint32_t(reinterpret_cast<uintptr_t>(status)));
    }
    static void OnDownload(uint32_t status, uint32_t, uint32_t, void* user) { static_cast<Waiter*>(user)->Note(status); }
};

void Report(benchmark::State& state, double seconds, double bytes)
{
    state.SetIterationTime(seconds);
    state.counters["MB"] = bytes / kMegabyte;
    // For example, 256 MB in 2 seconds gives 128; a zero time gives 0 instead of a division by
    // zero.
    state.counters["MB_per_s"] = seconds > 0 ? bytes / kMegabyte / seconds : 0;
}

void Download(benchmark::State& state)
{
    for (auto _ : state) {
        devsim::CDevSim sim;
        RecordDetailRsp entry{};
        if (!StartDevice(state, sim, entry)) return;
        Waiter login;
        login.wanted = VNNetMsgLoginSuccess;
        VNNetConnectionParam p{};
        p.address = "127.0.0.1";
        p.port = sim.Port();
        p.user = "admin";
        p.password = "123456";
        p.userData = &login;
        p.statusCallback = &Waiter::OnConnection;
        void* connection = VNNetConnectionStartEx(&p);
        if (!login.Wait(10)) {
            state.SkipWithError("no login");
            VNNetConnectionStop(&connection);
            return;
        }
        std::system(("mkdir -p " + Folder()).c_str());
        std::vector<char> path(512, 0);
        std::snprintf(path.data(), path.size(), "%s/download.rf", Folder().c_str());
        Waiter done;
        done.wanted = VNNetMsgDownloadRecordClosed;
        VNNetDownloadByFileParam q{};
        q.listKind = 1;
        q.list = &entry;
        q.paths = path.data();
        q.count = 1;
        q.statusCallback = &Waiter::OnDownload;
        q.userData = &done;
        const auto start = std::chrono::steady_clock::now();
        void* download = VNNetStartDownloadByFile(connection, &q);
        // A null handle skips the wait, so a download that was refused fails at once and not after
        // 120 seconds.
        const bool finished = download != nullptr && done.Wait(120);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The clock has already been read, so stopping is not timed. Both handles are stopped
        // while the waiters and the simulator still exist.
        VNNetStopDownloadFile(&download);
        VNNetConnectionStop(&connection);
        FILE* written = std::fopen(path.data(), "rb");
        double bytes = 0;
        if (written != nullptr) {
            std::fseek(written, 0, SEEK_END);
            bytes = double(std::ftell(written));
            std::fclose(written);
        }
        // Removed before the result is checked, so a failed download leaves no files behind
        // either.
        std::system(("rm -rf " + Folder()).c_str());
        if (!finished) {
            state.SkipWithError("the download did not finish");
            return;
        }
        Report(state, seconds, bytes);
    }
    state.SetLabel("goal: at most 1.43 times the baseline's time (at least 0.7 times its throughput)");
}

// The same request on a plain socket; everything after the answer is written as it comes.
void Download_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        devsim::CDevSim sim;
        RecordDetailRsp entry{};
        if (!StartDevice(state, sim, entry)) return;
        std::system(("mkdir -p " + Folder()).c_str());
        const std::string path = Folder() + "/baseline.bin";
        const auto start = std::chrono::steady_clock::now();
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(sim.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int buffer = 1048576;
        // Set before connect because the TCP window scale is agreed during the handshake; a larger
        // buffer set later could not be fully used.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        double bytes = 0;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            std::vector<uint8_t> request(16 + 24 + sizeof entry, 0);
            devsim::SimHead head{};
            head.type = 131;
            // The size leaves out the 16-byte message head: it is the 24-byte block plus the
            // entry.
            head.size = uint32_t(request.size() - 16);
            head.seq = 1;
            std::memcpy(request.data(), &head, 16);
            const uint32_t headBytes = 24;
            std::memcpy(request.data() + 16, &headBytes, 4);
            std::memcpy(request.data() + 16 + 24, &entry, sizeof entry);
            send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            std::vector<uint8_t> chunk(65536);
            FILE* out = std::fopen(path.c_str(), "wb");
            std::size_t answer = 0;
            while (answer < 16) {
                // Asks for no more than the rest of the 16 bytes, so no stream data is swallowed.
                // The answer's content is not used, so parts may overwrite each other.
                const ssize_t n = recv(fd, chunk.data(), 16 - answer, 0);
                if (n <= 0) break;
                answer += std::size_t(n);
            }
            for (;;) {
                const ssize_t n = recv(fd, chunk.data(), chunk.size(), 0);
                // The stream has no length check here: the device closing the connection, or an
                // error, ends the loop.
                if (n <= 0) break;
                bytes += double(std::fwrite(chunk.data(), 1, std::size_t(n), out));
            }
            // Closing flushes what stdio still buffers, so that write falls inside the measured
            // time.
            std::fclose(out);
        }
        close(fd);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::system(("rm -rf " + Folder()).c_str());
        Report(state, seconds, bytes);
    }
}

}  // namespace

BENCHMARK(Download)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Download_baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
