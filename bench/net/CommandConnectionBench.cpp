// The command connection: a small request answered at once, through the connection
// (plain and enveloped devices) against the same bytes written and read on a bare
// loopback socket; and 64 simulated devices logging in at once.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DevConnection.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include <dirent.h>
#include "VNNet.h"

using namespace vnnet;

namespace {

// Times command traffic over loopback in two ways: single request and answer round trips, and many
// logins at once. The round trips log in to a simulated device and then call RequestAndWait on the
// connection object, while their baselines pass 48 bytes each way between two sockets with an echo
// thread. The login runs share one routine and differ in the device count. Each connection reports
// its status to a NetLoginWait, which has to stay alive until that connection is stopped.
constexpr uint32_t kQueryBytes = 32;

// Threads of the process now (the simulators' threads included).
int ThreadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            // Skips the "." and ".." entries; what remains is one directory per thread, so a
            // process with 4 threads lists 6 entries and counts 4. If the folder cannot be opened
            // the count stays 0.
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(dir);
    }
    return count;
}

VNNetConnectionParam Param(NetLoginWait& wait, uint16_t port)
{
    VNNetConnectionParam p{};
    p.address = "127.0.0.1";
    p.port = port;
    p.user = "admin";
    p.password = "123456";
    // This is the address of the caller's object, so the caller must stop the connection before
    // its wait goes out of scope.
    p.userData = &wait;
    p.autoReconnect = 1;
    p.statusCallback = &NetLoginWait::OnStatus;
    return p;
}

void RoundTrip(benchmark::State& state, bool srp)
{
    devsim::DevSimConfig config;
    config.srp = srp;
    devsim::CDevSim sim(config);
    if (!sim.Start(0)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    NetLoginWait wait;
    VNNetConnectionParam p = Param(wait, sim.Port());
    void* handle = VNNetConnectionStartEx(&p);
    if (handle == nullptr || !wait.WaitFor(1, 10)) {
        state.SkipWithError("no login");
        VNNetConnectionStop(&handle);
        return;
    }
    // The handle is the connection object itself, so the loop can time its request call directly.
    auto& connection = *static_cast<DevConnection*>(handle);
    std::vector<uint8_t> query(kQueryBytes, 0x3C);
    auto answer = std::make_unique<MsgBuf>();
    for (auto _ : state) {
        const MsgHeadWrap head = connection.MakeHead(1200, 1, kQueryBytes);
        if (!connection.RequestAndWait(head, query.data(), *answer, 5000)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    VNNetConnectionStop(&handle);
}

void RoundTripPlain(benchmark::State& state)
{
    RoundTrip(state, false);
    state.SetLabel("plain device, scrambled messages");
}

void RoundTripEnveloped(benchmark::State& state)
{
    RoundTrip(state, true);
    state.SetLabel("goal: within 3 times the plain figure");
}

// The same bytes on a bare loopback socket: a request head and body out, an answer back.
void BareRoundTrip(benchmark::State& state)
{
    int fds[2] = {-1, -1};
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, so the kernel picks a free one; getsockname below reads
    // it back for the connect.
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    fds[0] = socket(AF_INET, SOCK_STREAM, 0);
    // Connecting before accept on the same thread works because the kernel completes the handshake
    // and holds the connection in the listen queue.
    connect(fds[0], reinterpret_cast<sockaddr*>(&address), sizeof address);
    fds[1] = accept(listener, nullptr, nullptr);
    close(listener);
    const int one = 1;
    // Without Nagle's algorithm a small message leaves at once instead of waiting for earlier data
    // to be acknowledged, which would distort the round trip.
    setsockopt(fds[0], IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(fds[1], IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::size_t bytes = 16 + kQueryBytes;
    std::thread echo([&] {
        std::vector<uint8_t> buffer(bytes);
        for (;;) {
            std::size_t got = 0;
            // recv may return part of a message, so this gathers all 48 bytes (16 of head, 32 of
            // body) before echoing.
            while (got < bytes) {
                const ssize_t n = recv(fds[1], buffer.data() + got, bytes - got, 0);
                if (n <= 0) return;
                got += std::size_t(n);
            }
            if (send(fds[1], buffer.data(), bytes, MSG_NOSIGNAL) != ssize_t(bytes)) return;
        }
    });
    std::vector<uint8_t> out(bytes, 0x3C), in(bytes);
    for (auto _ : state) {
        send(fds[0], out.data(), bytes, MSG_NOSIGNAL);
        std::size_t got = 0;
        while (got < bytes) {
            const ssize_t n = recv(fds[0], in.data() + got, bytes - got, 0);
            if (n <= 0) break;
            got += std::size_t(n);
        }
    }
    // The shutdown makes the echo thread's recv return 0, which ends it. Joining before the closes
    // keeps its descriptor valid until it has left.
    shutdown(fds[0], SHUT_RDWR);
    echo.join();
    close(fds[0]);
    close(fds[1]);
}

void RoundTripPlain_baseline(benchmark::State& state)
{
    BareRoundTrip(state);
}

void RoundTripEnveloped_baseline(benchmark::State& state)
{
    BareRoundTrip(state);
}

// 64 devices at once: the time until all have logged in, and the pool threads in use.
// Starts kDevices simulated devices and times their logins, all at once, until each has
// reported 101.
void LoginDevices(benchmark::State& state, int kDevices)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<devsim::CDevSim>> sims;
        for (int i = 0; i < kDevices; ++i) {
            sims.push_back(std::make_unique<devsim::CDevSim>());
            sims.back()->Start(0);
        }
        NetLoginWait wait;
        std::vector<void*> handles;
        // Taken after the simulators have started and before the first connection, so the
        // difference between the two thread counters is what the logins added.
        const int threadsBefore = ThreadCount();
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kDevices; ++i) {
            VNNetConnectionParam p = Param(wait, sims[i]->Port());
            handles.push_back(VNNetConnectionStartEx(&p));
        }
        const bool all = wait.WaitFor(kDevices, 60);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The benchmarks are registered with manual time, so this span is the reported time. The
        // counters are assigned and not summed, so they show the last iteration.
        state.SetIterationTime(seconds);
        state.PauseTiming();
        if (!all) state.SkipWithError("not every device logged in");
        state.counters["figure"] = seconds * 1000.0;
        // Each device adds its connection thread here and two simulator threads.
        state.counters["threads"] = double(ThreadCount());
        state.counters["threads_before"] = double(threadsBefore);
        // Connections stop first, while the simulators they talk to and the wait their callbacks
        // point to still exist.
        for (void*& handle : handles) VNNetConnectionStop(&handle);
        sims.clear();
        state.ResumeTiming();
    }
}

void Login64Devices(benchmark::State& state)
{
    LoginDevices(state, 64);
    state.SetLabel("milliseconds until 64 devices report 101");
}

// One device logging in alone: what each of the 64 would take without the others.
void Login64Devices_baseline(benchmark::State& state)
{
    LoginDevices(state, 1);
}

}  // namespace

BENCHMARK(RoundTripPlain)->UseRealTime();
BENCHMARK(RoundTripPlain_baseline)->UseRealTime();
BENCHMARK(RoundTripEnveloped)->UseRealTime();
BENCHMARK(RoundTripEnveloped_baseline)->UseRealTime();
BENCHMARK(Login64Devices)->UseManualTime()->Iterations(3);
BENCHMARK(Login64Devices_baseline)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
