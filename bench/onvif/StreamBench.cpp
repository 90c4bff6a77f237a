// One 720p25 H.264 + A-law stream from GStreamer's RTSP server (vn_rtspsim, its own
// process; the camera simulator vn_onvifsim too): the SDK's CPU time per video frame
// against ffmpeg copying the same stream (-rtsp_transport tcp -c copy -f null), each from
// runs of 10 s and 40 s differenced so that start-up cancels. Goal: ratio at most 1.0.
// Beside it 16 previews of the server at once, counting frames lost (gaps in numbering).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ClVNDevice.h"
#include "OnvifTiming.h"
#include "ProcessCpu.h"
#include "VNFrameHead.h"
#include "VNOnvif.h"

namespace {

// Compares the CPU time the SDK and ffmpeg spend on each video frame of the same live stream. Two
// simulator processes are started on first use, the stream server first because the camera
// simulator is given its address. The SDK side logs in, plays previews and counts frames in
// callbacks while the CPU time of this process is read; the ffmpeg side runs as a child whose CPU
// time comes from the kernel when it ends. Both report seconds per frame as manual time.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "admin123";
constexpr int kShortSeconds = 10;
constexpr int kLongSeconds = 40;
// At 25 frames a second, 16 previews of 10 s amount to about 4000 frames.
constexpr int kStreams = 16;

// A child process whose first output line is read; stopped by its id.
class Child {
public:
    // Starts argv[0], searched for in PATH, with its standard output going to a pipe. If the pipe
    // or the fork fails, m_pid stays at or becomes -1, and Line then returns an empty string and
    // Wait returns 0.
    explicit Child(const std::vector<std::string>& argv)
    {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> args;
            for (const std::string& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            // execvp finds the end of the arguments by this null pointer.
            args.push_back(nullptr);
            execvp(args[0], args.data());
            // Reached only when execvp fails. _exit skips the exit handlers and stream buffers
            // copied from the parent, which must not run twice.
            _exit(127);
        }
        // The parent has to give up its write end, or a read in Line would never see the end of
        // output from a child that died silently.
        close(out[1]);
        m_out = fdopen(out[0], "r");
    }
    ~Child() { Stop(); }

    // Blocks until the child prints a line or closes its output. An empty result means no line
    // came, and Peers::Ready relies on that to detect a failed start.
    std::string Line()
    {
        char line[512] = {0};
        if (m_out == nullptr || std::fgets(line, sizeof line, m_out) == nullptr) {
            return std::string();
        }
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }

    // Waits for the end of the process and returns its CPU seconds (user + system).
    double Wait()
    {
        if (m_pid <= 0) {
            return 0;
        }
        int status = 0;
        rusage usage{};
        // wait4 returns the usage of this child alone, so the other children running at the same
        // time do not enter the figure.
        wait4(m_pid, &status, 0, &usage);
        // Once reaped, the id may be given to another process. Clearing it keeps a later Stop from
        // signalling that one.
        m_pid = -1;
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    // Can be called repeatedly, and the destructor does so too. It blocks until the process has
    // reacted to SIGTERM.
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            Wait();
        }
        if (m_out != nullptr) {
            std::fclose(m_out);
            m_out = nullptr;
        }
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

std::string ProgramPath(const char* name)
{
    return std::string(VN_BENCH_BINARY_DIR) + "/tests/fixtures/" + name;
}

struct Counter {
    std::atomic<int> video{0};
    std::atomic<int> gaps{0};
    std::atomic<uint32_t> last{0};
    std::atomic<int> status{0};

    static void Data(void* frame, uint32_t, void* user)
    {
        auto* self = static_cast<Counter*>(user);
        // The header is copied out because the frame buffer need not be aligned for it.
        __VN_FRAME_S__ head;
        std::memcpy(&head, frame, sizeof head);
        // Audio returns before the numbering check, so only video frames take part in it.
        if (head.FrameType == VN_FRAME_A) {
            return;
        }
        const uint32_t previous = self->last.exchange(head.FrameNo);
        // A previous number of 0 means no frame has been seen yet. A jump adds one whatever its
        // length: 7, 8, 11 gives one gap.
        if (previous != 0 && head.FrameNo != previous + 1) {
            ++self->gaps;
        }
        ++self->video;
    }
    static void Status(void* status, void* user)
    {
        static_cast<Counter*>(user)->status = int(reinterpret_cast<intptr_t>(status));
    }
    // Here user is the login flag of RunSdk, not a Counter as in the two callbacks above.
    static void Login(void* status, void* user)
    {
        if (reinterpret_cast<intptr_t>(status) == VNNetMsgLoginSuccess) {
            static_cast<std::atomic<int>*>(user)->store(1);
        }
    }
};

// The SDK plays `streams` previews for `seconds`: CPU seconds used and video frames seen.
bool RunSdk(const std::string& onvifPort, int streams, int seconds, double& cpu, int& frames, int& gaps)
{
    std::atomic<int> online{0};
    VNNetConnectionParam param{};
    param.address = "127.0.0.1";
    param.port = uint32_t(std::stoi(onvifPort));
    param.user = kUser;
    param.password = kPassword;
    param.userData = &online;
    param.statusCallback = &Counter::Login;
    void* handle = VNOnvifConnectionStart(&param);
    // Waits up to 3000 steps of 10 ms, about 30 s.
    for (int i = 0; i < 3000 && online.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (online.load() == 0) {
        VNOnvifConnectionStop(&handle);
        return false;
    }
    // Sized once and never grown, because each preview keeps a pointer to its Counter.
    std::vector<Counter> counters(static_cast<std::size_t>(streams));
    std::vector<int> numbers;
    // Read after the login, so that the login's cost stays out. Starting and stopping the previews
    // is included and cancels when two runs are subtracted.
    const double cpu0 = ProcessCpuSeconds();
    for (Counter& c : counters) {
        VNNetPreviewParam p{};
        p.dataCallback = &Counter::Data;
        p.statusCallback = &Counter::Status;
        p.userData = &c;
        numbers.push_back(RORirurUtartPreview(handle, &p));
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (int n : numbers) {
        RORirurUtopPreview(handle, n);
    }
    cpu = ProcessCpuSeconds() - cpu0;
    frames = 0;
    gaps = 0;
    for (const Counter& c : counters) {
        frames += c.video.load();
        gaps += c.gaps.load();
    }
    VNOnvifConnectionStop(&handle);
    // The next run follows in the same process, and work left over from this session could fall
    // into its CPU figure.
    ClVNDevice::WaitSessionsEnded(30000);
    return true;
}

// ffmpeg copies the stream for `seconds` of input: its CPU seconds.
double RunFfmpeg(const std::string& url, int seconds)
{
    const std::string withUser = "rtsp://" + std::string(kUser) + ":" + kPassword + "@" + url.substr(7);
    // Placed before -i, -t limits how much input is read. -nostdin keeps ffmpeg away from the
    // terminal.
    Child ffmpeg({"ffmpeg", "-nostdin", "-loglevel", "error", "-rtsp_transport", "tcp", "-t", std::to_string(seconds),
                  "-i", withUser, "-c", "copy", "-f", "null", "-"});
    return ffmpeg.Wait();
}

// The two simulators, started once for both figures and stopped at exit.
struct Peers {
    // The members are initialised in the order they are declared, and that order matters: url is
    // read from the first process and handed to the second. Port 0 asks for a free port, which is
    // why both addresses are read from the output.
    Child rtsp{{ProgramPath("rtsp/vn_rtspsim"), "--port", "0", "--size", "1280x720", "--audio", "alaw", "--seconds",
                "300", "--user", std::string(kUser) + ":" + kPassword}};
    std::string url = rtsp.Line();
    Child camera{{ProgramPath("onvifsim/vn_onvifsim"), "--port", "0", "--stream-uri", url}};
    std::string port = PortOf(camera.Line());

    // "...listening on http://127.0.0.1:PORT/onvif/device_service"
    static std::string PortOf(const std::string& banner)
    {
        // Takes the text between the last colon and the next slash, so "host:8080/onvif" gives
        // "8080". An empty banner gives an empty port.
        const std::size_t colon = banner.rfind(':');
        const std::size_t slash = colon == std::string::npos ? colon : banner.find('/', colon);
        return slash == std::string::npos ? std::string() : banner.substr(colon + 1, slash - colon - 1);
    }
    // Both benchmarks check this first; without it an empty port would make std::stoi throw in
    // RunSdk.
    bool Ready() const { return url.rfind("rtsp://", 0) == 0 && !port.empty(); }
};

Peers& SharedPeers()
{
    static Peers peers; // destroyed at exit, which stops both processes by their ids
    return peers;
}

void stream_720p_cpu_per_frame(benchmark::State& state)
{
    Peers& peers = SharedPeers();
    if (!peers.Ready()) {
        state.SkipWithError("the simulators did not start");
        return;
    }
    VNOnvifInit();
    for (auto _ : state) {
        double cpuShort = 0, cpuLong = 0, cpu16 = 0;
        int framesShort = 0, framesLong = 0, frames16 = 0, gaps = 0, gaps16 = 0;
        if (!RunSdk(peers.port, 1, kShortSeconds, cpuShort, framesShort, gaps) ||
            !RunSdk(peers.port, 1, kLongSeconds, cpuLong, framesLong, gaps) ||
            !RunSdk(peers.port, kStreams, kShortSeconds, cpu16, frames16, gaps16)) {
            state.SkipWithError("the camera did not log in");
            return;
        }
        // If 10 s cost 0.30 s for 250 frames and 40 s cost 0.90 s for 1000, the result is 0.60 /
        // 750 = 0.0008 s, or 800 microseconds. The max avoids a division by zero when the long run
        // saw no more frames.
        const double perFrame = (cpuLong - cpuShort) / std::max(1, framesLong - framesShort);
        state.SetIterationTime(perFrame);
        state.counters["streams16_frames"] = frames16;
        state.counters["streams16_lost"] = gaps16;
        char label[160];
        std::snprintf(label, sizeof label, "CPU per video frame, runs of %d s and %d s; 16 streams: %d frames, %d lost",
                      kLongSeconds, kShortSeconds, frames16, gaps16);
        state.SetLabel(label);
    }
}

void stream_720p_cpu_per_frame_baseline(benchmark::State& state)
{
    Peers& peers = SharedPeers();
    if (!peers.Ready()) {
        state.SkipWithError("the simulators did not start");
        return;
    }
    for (auto _ : state) {
        const double cpuShort = RunFfmpeg(peers.url, kShortSeconds);
        const double cpuLong = RunFfmpeg(peers.url, kLongSeconds);
        // ffmpeg's frames are not counted, so the nominal number is used: (40 - 10) * 25 = 750.
        state.SetIterationTime((cpuLong - cpuShort) / double((kLongSeconds - kShortSeconds) * 25));
        state.SetLabel("ffmpeg -rtsp_transport tcp -c copy -f null, same runs");
    }
}

} // namespace

// One iteration already plays for 10 + 40 + 10 s. UseManualTime makes the library report the value
// from SetIterationTime instead of the elapsed time.
BENCHMARK(stream_720p_cpu_per_frame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(stream_720p_cpu_per_frame_baseline)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
