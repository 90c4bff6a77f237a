// SendFrame of 1 MiB frames into a socket pair against one send of the same bytes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "VNSyncSocketWrapper.h"

using namespace vnnet;

namespace {

// Measures how fast VNSyncSocketWrapper::SendFrame pushes a frame through a local stream socket,
// next to a plain send loop over the same bytes. Each benchmark opens a DrainedPair, whose thread
// keeps emptying the far end so that the sender does not stall for good, and sends one frame from
// MakeFrame over and over.
constexpr uint32_t kFrameBytes = 1024 * 1024;

// A socket pair whose reading end is drained by a thread until it closes.
struct DrainedPair {
    int fds[2] = {-1, -1};
    std::thread drain;
    DrainedPair()
    {
        socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        const int size = 4 * 1024 * 1024;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        // The descriptor is captured by value, so the thread does not touch the members of the
        // pair.
        drain = std::thread([fd = fds[1]] {
            std::vector<char> sink(1 << 20);
            while (read(fd, sink.data(), sink.size()) > 0) {
            }
        });
    }
    ~DrainedPair()
    {
        // The shutdown makes the blocked read return 0 and ends the thread. Joining before it
        // would wait forever, and fds[1] may be closed only once the thread has stopped reading
        // from it.
        shutdown(fds[0], SHUT_RDWR);
        drain.join();
        close(fds[1]);
    }
};

std::vector<uint8_t> MakeFrame()
{
    std::vector<uint8_t> frame(40 + kFrameBytes, 0x33);
    VNFrameHead head{};
    std::memcpy(head.Magic, "VNFm", 4);
    head.FrameType = 'I';
    head.FrameSize = kFrameBytes;
    std::memcpy(frame.data(), &head, 40);
    return frame;
}

void SendFrame1MiB(benchmark::State& state)
{
    DrainedPair pair;
    VNSyncSocketWrapper socket;
    socket.Attach(pair.fds[0], true);
    const std::vector<uint8_t> frame = MakeFrame();
    for (auto _ : state) {
        if (!socket.SendFrame(reinterpret_cast<const VNFrameHead*>(frame.data()))) {
            state.SkipWithError("send failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

void OneSend1MiB(benchmark::State& state)
{
    DrainedPair pair;
    const std::vector<uint8_t> frame = MakeFrame();
    for (auto _ : state) {
        std::size_t sent = 0;
        // A stream send may take only part of the frame, so the loop goes on from the first unsent
        // byte.
        while (sent < frame.size()) {
            const ssize_t n = send(pair.fds[0], frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                state.SkipWithError("send failed");
                return;
            }
            sent += std::size_t(n);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

}  // namespace

// Wall time also counts the waits for the draining thread when the socket buffer is full; CPU time
// would leave them out.
BENCHMARK(SendFrame1MiB)->Name("send_frame_1MiB")->UseRealTime();
BENCHMARK(OneSend1MiB)->Name("send_frame_1MiB_baseline")->UseRealTime();

BENCHMARK_MAIN();
