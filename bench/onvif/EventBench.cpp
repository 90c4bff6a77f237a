// Camera events.
// - xml2json on a 4 KiB Notify against the XML parser's parse of the same text alone.
//   Goal: ratio <= 2.
// - 8 push cameras posting 2,000 Notify each to the SDK's listeners: CPU of the SDK's I/O
//   worker per report, against a bare Asio reader (one thread, same posts, same answers)
//   per post. Goal: ratio <= 3.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <rapidxml/rapidxml.hpp>

#include "IoService.h"
#include "ProcessCpu.h"
#include "SimNotifyPoster.h"
#include "VNAlarm.h"
#include "xml2json.h"

namespace {

// Measures two costs of camera events: turning a Notify text into JSON, and receiving Notify posts
// over loopback. For the second, PostFromCameras plays the cameras with one blocking client thread
// per port, while the receiving side is either a set of VNAlarm listeners or the BareReader. CPU
// time is read on the receiving thread itself just before and after the posts, so the clients'
// work stays out of the figure. A run counts only if the number of answers and the number of
// reports or posts both come out exact.
constexpr std::size_t kNotifyBytes = 4096;
constexpr int kCameras = 8;
constexpr int kPostsPerCamera = 2000;
constexpr const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// A Notify of about 4 KiB: one motion message and as many other messages as fit.
std::string Notify4k(bool motion)
{
    std::vector<onvifsim::SimEvent> events{{onvifsim::kMotionTopic, "IsMotion", motion ? "true" : "false", 1577836800}};
    // The text is built anew after each added message, and the loop ends once it has 3,696 bytes
    // or more. The 400 bytes held back leave room for the message that crosses that mark.
    while (onvifsim::SimNotifyPoster::NotifyXml(events, true).size() < kNotifyBytes - 400) {
        events.push_back({"tns1:VideoSource/ImageTooBlurry/AnalyticsService", "State", "false", 1577836800});
    }
    return onvifsim::SimNotifyPoster::NotifyXml(events, true);
}

void xml2json_notify(benchmark::State& state)
{
    const std::string notify = Notify4k(true);
    std::vector<char> text(notify.size() + 1);
    for (auto _ : state) {
        // Parsing changes the text in place, so each pass needs a fresh copy, terminator included.
        // The baseline makes the same copy, which keeps the ratio fair.
        std::memcpy(text.data(), notify.c_str(), notify.size() + 1);
        benchmark::DoNotOptimize(xml2json(text.data()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(notify.size()));
    state.SetLabel("goal: ratio <= 2");
}

void xml2json_notify_baseline(benchmark::State& state)
{
    const std::string notify = Notify4k(true);
    std::vector<char> text(notify.size() + 1);
    for (auto _ : state) {
        std::memcpy(text.data(), notify.c_str(), notify.size() + 1);
        rapidxml::xml_document<char> doc;
        // With flags 0 rapidxml writes terminators and decoded entities into the text, and the
        // nodes point into it, so text must outlive doc.
        doc.parse<0>(text.data());
        benchmark::DoNotOptimize(doc.first_node());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(notify.size()));
}

// Posts the requests one after another to 127.0.0.1:port, waiting for each answer; closes
// with a reset so that thousands of posts leave no waiting sockets behind.
void PostAll(uint16_t port, const std::vector<std::string>& requests, std::atomic<int>& answered)
{
    for (const std::string& request : requests) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect or a short send is not retried; the post just stays uncounted, and the
        // caller sees the total fall short.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char buffer[256];
            ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            answered += got > 0 && std::strncmp(buffer, "HTTP/1.1 200", 12) == 0 ? 1 : 0;
            // Reads on until the other side closes (0) or the read fails (-1), so the next post
            // starts only after this connection has been ended by the receiver.
            while (got > 0) {
                got = ::recv(fd, buffer, sizeof(buffer), 0);
            }
        }
        linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        ::close(fd);
    }
}

// Sends every camera's posts from a thread of its own and gives the posts answered.
int PostFromCameras(const std::vector<uint16_t>& ports)
{
    std::vector<std::string> requests;
    // The requests are built once, before any thread starts, and the threads only read them.
    // Motion is true for even i and false for odd i, so the state flips with each post of a
    // camera.
    for (int i = 0; i < kPostsPerCamera; ++i) {
        const std::string body = Notify4k(i % 2 == 0);
        requests.push_back("POST /onvif_notify_server HTTP/1.1\r\nContent-Type: application/soap+xml\r\n"
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    std::atomic<int> answered{0};
    std::vector<std::thread> cameras;
    for (uint16_t port : ports) {
        // The port is copied because the loop variable changes; requests and answered can be
        // shared by reference because the threads are joined before this function returns.
        cameras.emplace_back([&, port] { PostAll(port, requests, answered); });
    }
    for (std::thread& t : cameras) {
        t.join();
    }
    return answered.load();
}

// Atomic because the callback may run on another thread than the benchmark, which resets and reads
// it.
std::atomic<int> g_reports{0};

void CountReport(uint16_t, void*, uint32_t, void*)
{
    ++g_reports;
}

double IoWorkerCpu()
{
    double cpu = 0;
    // The thread clock covers only the thread that reads it, so the reading has to run on the I/O
    // service. The result is right only because the closure has run by the time sync_dispatch
    // returns.
    hl::sdk_io_service().sync_dispatch([&cpu] { cpu = ThreadCpuSeconds(); });
    return cpu;
}

void push_notify(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::shared_ptr<VNAlarm>> alarms;
        std::vector<uint16_t> ports;
        // Each alarm has a listener of its own, and its port stands in for one camera when
        // posting.
        for (int i = 0; i < kCameras; ++i) {
            alarms.push_back(VNAlarm::start_alarm());
            Events_capa_s caps{};
            std::strcpy(caps.XAddr, "http://127.0.0.1/onvif/Events");
            alarms.back()->init("127.0.0.1", 1, "admin", "admin", &CountReport, nullptr, caps);
            ports.push_back(uint16_t(alarms.back()->ListenerPort()));
        }
        // Reset after the listeners are set up, so that only the posts below are counted; the
        // first CPU reading likewise leaves the setup out.
        g_reports = 0;
        const double before = IoWorkerCpu();
        const int answered = PostFromCameras(ports);
        const double cpu = IoWorkerCpu() - before;
        for (auto& alarm : alarms) {
            VNAlarm::stop_alarm(alarm);
        }
        // Both counts must be exactly 8 * 2,000 = 16,000. A lost post or a doubled report would
        // otherwise spread the CPU time over a different amount of work.
        if (g_reports.load() != kCameras * kPostsPerCamera || answered != kCameras * kPostsPerCamera) {
            state.SkipWithError("posts lost");
            break;
        }
        // Seconds to microseconds per report: 0.8 s over 16,000 reports would give 50.
        state.counters["figure"] = cpu * 1e6 / g_reports.load();
        state.counters["reports"] = g_reports.load();
    }
    state.SetLabel("CPU us of the I/O worker per report; goal: ratio <= 3");
}

// The bare reader: one Asio thread, an acceptor per camera, each post read until its
// announced length, answered and closed.
class BareReader {
public:
    explicit BareReader(int cameras)
    {
        for (int i = 0; i < cameras; ++i) {
            // Port 0 lets the system pick a free port, which Ports() reads back from the acceptor.
            m_acceptors.push_back(std::make_unique<boost::asio::ip::tcp::acceptor>(
                m_context, boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)));
            Accept(*m_acceptors.back());
        }
        // Started last, so the acceptors are in place and their first accepts queued before the
        // context runs.
        m_thread = std::thread([this] { m_context.run(); });
    }
    ~BareReader()
    {
        // Dropping the work guard alone would not end run(), since the accepts are still pending;
        // stop() does. The join must come before the members go, as destroying a joinable
        // std::thread terminates the program.
        m_work.reset();
        m_context.stop();
        m_thread.join();
    }
    std::vector<uint16_t> Ports() const
    {
        std::vector<uint16_t> ports;
        for (const auto& a : m_acceptors) {
            ports.push_back(a->local_endpoint().port());
        }
        return ports;
    }
    double ThreadCpu()
    {
        // CPU time is not negative, so -1 means the handler has not run yet. The wait spins on the
        // calling thread and adds nothing to the measured one.
        std::atomic<double> cpu{-1};
        boost::asio::post(m_context, [&cpu] { cpu = ThreadCpuSeconds(); });
        while (cpu.load() < 0) {
            std::this_thread::yield();
        }
        return cpu.load();
    }
    int Posts() const { return m_posts.load(); }

private:
    // Kept alive by the shared pointers in the pending handlers; when the last handler lets go,
    // the socket closes.
    struct Connection {
        explicit Connection(boost::asio::io_context& c) : socket(c) {}
        boost::asio::ip::tcp::socket socket;
        std::vector<char> buffer = std::vector<char>(16384);
        std::size_t received = 0;
    };

    void Accept(boost::asio::ip::tcp::acceptor& acceptor)
    {
        auto c = std::make_shared<Connection>(m_context);
        // Queues the next accept after success and failure alike, so one accept stays pending per
        // acceptor. The reference stays valid while the vector grows, because the vector holds
        // pointers to the acceptors.
        acceptor.async_accept(c->socket, [this, c, &acceptor](const boost::system::error_code& e) {
            if (!e) {
                Read(c);
            }
            Accept(acceptor);
        });
    }

    void Read(const std::shared_ptr<Connection>& c)
    {
        // A full buffer would leave a read of zero bytes that makes no progress, so it doubles,
        // from 16,384 to 32,768 and so on. The posts here fit the first size.
        if (c->received == c->buffer.size()) {
            c->buffer.resize(c->buffer.size() * 2);
        }
        c->socket.async_read_some(boost::asio::buffer(c->buffer.data() + c->received, c->buffer.size() - c->received),
                                  [this, c](const boost::system::error_code& e, std::size_t n) {
                                      if (e) {
                                          return;
                                      }
                                      c->received += n;
                                      const std::string_view data(c->buffer.data(), c->received);
                                      const auto head = data.find("\r\n\r\n");
                                      const auto length = data.find("Content-Length: ");
                                      // Reads on until the headers have ended and the announced
                                      // body is in. 16 is the length of "Content-Length: " and 4
                                      // that of the blank line's mark: with the mark at offset 100
                                      // and a length of 4,000, the post is complete at 4,104
                                      // bytes.
                                      if (head == std::string_view::npos || length == std::string_view::npos ||
                                          c->received - head - 4 <
                                              std::size_t(std::atol(c->buffer.data() + length + 16))) {
                                          Read(c);
                                          return;
                                      }
                                      // Counted before the answer goes out, so a client that has
                                      // its answer is already in Posts().
                                      ++m_posts;
                                      // The write outlives this call, which is fine for kAnswer
                                      // with its static storage; the size leaves out the string's
                                      // terminator.
                                      boost::asio::async_write(
                                          c->socket, boost::asio::buffer(kAnswer, sizeof(kAnswer) - 1),
                                          [c](const boost::system::error_code&, std::size_t) {
                                              boost::system::error_code ignored;
                                              c->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
                                          });
                                  });
    }

    // Declared first and so destroyed last, after the acceptors that use it.
    boost::asio::io_context m_context;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_work{
        new boost::asio::executor_work_guard<boost::asio::io_context::executor_type>(m_context.get_executor())};
    std::vector<std::unique_ptr<boost::asio::ip::tcp::acceptor>> m_acceptors;
    std::thread m_thread;
    std::atomic<int> m_posts{0};
};

void push_notify_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        BareReader reader(kCameras);
        const double before = reader.ThreadCpu();
        const int answered = PostFromCameras(reader.Ports());
        const double cpu = reader.ThreadCpu() - before;
        if (reader.Posts() != kCameras * kPostsPerCamera || answered != kCameras * kPostsPerCamera) {
            state.SkipWithError("posts lost");
            break;
        }
        state.counters["figure"] = cpu * 1e6 / reader.Posts();
        state.counters["reports"] = reader.Posts();
    }
}

} // namespace

BENCHMARK(xml2json_notify);
BENCHMARK(xml2json_notify_baseline);
// One pass is already 16,000 posts, and the result to compare is the "figure" counter, not the
// reported time.
BENCHMARK(push_notify)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(push_notify_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
