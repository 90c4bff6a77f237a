// The device web page's live picture path against decoding the same pictures:
//  - web_picture_1080p: one second of 25 fps 1080p JPEG pictures, each posted to the page as
//    the preview's picture event (1037), which sends the pages notice 2 and hands the
//    picture to the page's picture server: decoded and brought to 300 x 250 (the size the
//    live page asks for in its request line), encoded as JPEG and written to the page's
//    connection in three writes. The figure is the GUI thread's CPU time per picture, the
//    connection's writes flushed included; the pictures come 40 ms apart, as a camera sends
//    them, and a reader on another thread takes the responses;
//  - web_picture_1080p_baseline: the GUI thread's CPU time to decode the same pictures with
//    QImage.
// Every picture must reach the reader as a complete response equal to the server's JPEG of
// it, and every one must send its notice. Goal: ratio at most 1.0, reported.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QMutex>
#include <QTcpSocket>
#include <QThread>

#include <cmath>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "QPicDataEvent.h"
#include "vnWebConext.h"
#include "vnWebPage.h"
#include "vnWebServer.h"
#include "vnWebView.h"

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 250;
constexpr QEvent::Type kPictureEvent = QEvent::Type(1037);
constexpr int kFrameIntervalMs = 1000 / kFramesPerSecond;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A camera-like picture with detail all over (gradients, moving bars and a fine noise); n
// moves it along, as successive frames of a video.
QImage frame(int n)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    unsigned seed = 777u + unsigned(n) * 7919u;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 15) - 8;
            line[x] = qRgb(qBound(0, (x * 255 / (kWidth - 1) + n * 5) % 256 + noise, 255),
                           qBound(0, y * 255 / (kHeight - 1) + noise, 255),
                           qBound(0, 128 + int(80 * std::sin((x - n * 20) / 60.0)) + noise, 255));
        }
    }
    return image;
}

struct Second {
    std::vector<QByteArray> pictures;
    // What the page's connection must carry for each: the server's JPEG of the picture.
    std::vector<QByteArray> expected;

    Second()
    {
        for (int i = 0; i < kFramesPerSecond; ++i) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            frame(i).save(&buffer, "JPG", 85);
            pictures.push_back(bytes);
            const QImage sent = vnWebServer::loadPicture(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                         bytes.size(), kPageWidth, kPageHeight);
            QByteArray jpeg;
            QBuffer out(&jpeg);
            out.open(QIODevice::WriteOnly);
            sent.save(&out, "JPG");
            expected.push_back(jpeg);
        }
    }
    static const Second& get()
    {
        static const Second second;
        return second;
    }
};

// The page's end of the picture connection, on a thread of its own: asks for 300 x 250
// pictures and keeps the bodies of the responses it reads.
class Reader : public QObject
{
public:
    Reader(quint16 port, QByteArray secret) : m_port(port), m_secret(std::move(secret)) {}
    void start()
    {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        m_socket->connectToHost(QHostAddress::LocalHost, m_port);
        if (m_socket->waitForConnected(5000)) {
            // The server answers only a request that carries the key it gave the page.
            m_socket->write("GET /action?ch=0,type=1,w=300,h=250,t=0,key=" + m_secret + ",end HTTP/1.1\r\n\r\n");
            m_socket->flush();
        }
    }
    std::vector<QByteArray> take()
    {
        QMutexLocker lock(&m_mutex);
        return std::move(m_bodies);
    }
    size_t count()
    {
        QMutexLocker lock(&m_mutex);
        return m_bodies.size();
    }

private:
    void read()
    {
        m_buffer += m_socket->readAll();
        for (;;) {
            const int headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0) return;
            const int at = m_buffer.indexOf("Content-Length: ");
            const int length = m_buffer.mid(at + 16, m_buffer.indexOf("\r\n", at) - at - 16).toInt();
            if (m_buffer.size() < headerEnd + 4 + length + 2) return;
            QMutexLocker lock(&m_mutex);
            m_bodies.push_back(m_buffer.mid(headerEnd + 4, length));
            m_buffer.remove(0, headerEnd + 4 + length + 2);
        }
    }

    quint16 m_port;
    QByteArray m_secret;
    QTcpSocket* m_socket = nullptr;
    QByteArray m_buffer;
    QMutex m_mutex;
    std::vector<QByteArray> m_bodies;
};

void web_picture_1080p(benchmark::State& state)
{
    const Second& second = Second::get();
    vnWebPage page;
    vnWebServer* server = page.server();
    int notices = 0;
    QObject::connect(page.view()->bridge(), &vnWebConext::sendJsonToWeb, [&](const QString&) { ++notices; });

    QThread thread;
    Reader reader(quint16(server->port()), server->secret());
    reader.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(&reader, [&] { reader.start(); }, Qt::BlockingQueuedConnection);
    QElapsedTimer waited;
    waited.start();
    while (server->widthLimit() != kPageWidth && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (server->widthLimit() != kPageWidth) {
        state.SkipWithError("the page's picture server took no request");
    }

    int sent = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const QByteArray& picture = second.pictures[size_t(sent % kFramesPerSecond)];
        // The event is made on the preview's thread in the client; only its handling is timed.
        auto* event = new QPicDataEvent(kPictureEvent, const_cast<char*>(picture.constData()), picture.size(),
                                        quint64(sent) * 40000u, &page);
        const double start = threadCpuSeconds();
        QCoreApplication::postEvent(&page, event);
        QCoreApplication::processEvents();
        state.SetIterationTime(threadCpuSeconds() - start);
        ++sent;
        // The next picture comes 40 ms after this one.
        while (clock.elapsed() < qint64(sent) * kFrameIntervalMs) QThread::msleep(1);
    }

    waited.restart();
    while (reader.count() < size_t(sent) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const std::vector<QByteArray> bodies = reader.take();
    thread.quit();
    thread.wait();
    size_t equal = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i] == second.expected[i % kFramesPerSecond]) ++equal;
    }
    if (bodies.size() != size_t(sent) || equal != bodies.size() || notices != sent) {
        state.SkipWithError(("pictures sent " + std::to_string(sent) + ", delivered " + std::to_string(bodies.size()) +
                             ", equal " + std::to_string(equal) + ", notices " + std::to_string(notices))
                                .c_str());
    }
    long bytes = 0;
    for (const QByteArray& p : second.pictures) bytes += p.size();
    state.counters["KiB_per_picture"] = double(bytes) / kFramesPerSecond / 1024;
    state.SetLabel("goal: ratio <= 1.0");
}

void web_picture_1080p_baseline(benchmark::State& state)
{
    const Second& second = Second::get();
    int decoded = 0;
    for (auto _ : state) {
        const QByteArray& picture = second.pictures[size_t(decoded++ % kFramesPerSecond)];
        const double start = threadCpuSeconds();
        QImage image;
        image.loadFromData(picture);
        benchmark::DoNotOptimize(image.bits());
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}

}  // namespace

// Five seconds of video each.
BENCHMARK(web_picture_1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5 * kFramesPerSecond);
BENCHMARK(web_picture_1080p_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5 * kFramesPerSecond);
