// The local picture server: request lines, size limits, the HTTP responses that carry the
// pictures, repeated pictures, the one client, and that it answers on the loopback only.
#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QNetworkInterface>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "vnWebServer.h"

namespace {

// A picture of four coloured quarters (red, green / blue, white), so that scaling can be
// checked by probing one pixel per quarter.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]);
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format = "JPG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The player's pictures: a 24-bit BMP with its rows stored top-down (a negative height).
QByteArray topDownBmp(const QImage& image)
{
    const int rowBytes = (image.width() * 3 + 3) & ~3;
    QByteArray b(54 + rowBytes * image.height(), '\0');
    auto put32 = [&b](int at, qint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, b.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, image.width());
    put32(22, -image.height());
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            char* px = b.data() + 54 + y * rowBytes + x * 3;
            px[0] = char(qBlue(c));
            px[1] = char(qGreen(c));
            px[2] = char(qRed(c));
        }
    }
    return b;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 48 && qAbs(qGreen(a) - qGreen(b)) < 48 && qAbs(qBlue(a) - qBlue(b)) < 48;
}

void expectQuarters(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    EXPECT_TRUE(near(image.pixel(w / 4, h / 4), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(image.pixel(3 * w / 4, h / 4), qRgb(0, 255, 0)));
    EXPECT_TRUE(near(image.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(image.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 255)));
}

// One response as the client read it.
struct Response {
    QByteArray header;
    QByteArray body;
    QByteArray tail;
    QImage picture() const { return QImage::fromData(body, "JPG"); }
};

// A page's end of the connection: sends request lines and reads the responses.
class PageClient
{
public:
    explicit PageClient(vnWebServer& server)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
        EXPECT_TRUE(m_socket.waitForConnected(5000));
        QTest::qWait(20);  // lets the server take the connection
    }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // The next complete response, or false when none came within the time.
    bool next(Response& out, int timeoutMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            m_buffer += m_socket.readAll();
            const int headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                const QByteArray header = m_buffer.left(headerEnd + 4);
                const int at = header.indexOf("Content-Length: ");
                const int length = at < 0 ? -1 : header.mid(at + 16, header.indexOf("\r\n", at) - at - 16).toInt();
                if (length >= 0 && m_buffer.size() >= headerEnd + 4 + length + 2) {
                    out.header = header;
                    out.body = m_buffer.mid(headerEnd + 4, length);
                    out.tail = m_buffer.mid(headerEnd + 4 + length, 2);
                    m_buffer.remove(0, headerEnd + 4 + length + 2);
                    return true;
                }
            }
            if (waited.elapsed() > timeoutMs) return false;
            QTest::qWait(5);
        }
    }
    // True when nothing at all arrives within the time.
    bool silent(int ms = 200)
    {
        QTest::qWait(ms);
        m_buffer += m_socket.readAll();
        return m_buffer.isEmpty();
    }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// The request line of our page, carrying the server's secret.
QByteArray requestLine(const QByteArray& secret, const QByteArray& items = "ch=2,type=1,w=300,h=250,t=1700000000")
{
    return "GET /action?" + items + ",key=" + secret + ",end HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// A page that has sent its request line and so is the server's client.
void becomeClient(vnWebServer& server, PageClient& page, QSignalSpy& started,
                  const QByteArray& items = "ch=2,type=1,w=300,h=250,t=1700000000")
{
    const int before = started.count();
    page.send(requestLine(server.secret(), items));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == before + 1; }, 5000));
}

TEST(WebServerTest, ListensOnAFreePortWithDefaultLimits)
{
    vnWebServer server;
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.widthLimit(), 352);
    EXPECT_EQ(server.heightLimit(), 288);
    EXPECT_TRUE(server.lastPicture().isNull());
    // The secret: 128 random bits in hexadecimal, a new one for each server.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(server.secret())).hasMatch())
        << server.secret().toStdString();
    vnWebServer other;
    EXPECT_NE(server.secret(), other.secret());
}

TEST(WebServerTest, RequestLinesAreReadFromTheirFirstFourItemsAndMustCarryTheSecret)
{
    using Reading = vnWebServer::Reading;
    const QByteArray k = "0123456789abcdef0123456789abcdef";
    struct Case {
        QByteArray read;
        Reading reading;
        vnWebServer::Request request;
    };
    const Case cases[] = {
        {requestLine(k), Reading::Accepted, {2, 1, 300, 250}},
        {"GET /action?ch=2,type=1,w=0,h=0,t=5,key=" + k + ",end HTTP/1.1\r\n", Reading::Accepted, {2, 1, 0, 0}},
        {"action?ch=7,type=2,key=" + k + ",end\r\n", Reading::Accepted, {7, 2, 0, 0}},
        {"action?key=" + k + ",ch=7,type=2,end\r\n", Reading::Accepted, {0, 7, 2, 0}},
        {"action?ch=x,type=,w,h=1=2,key=" + k + ",end\r\n", Reading::Accepted, {0, 0, 0, 1}},
        {"action?ch=-3,type=99999999999,w=+5,h= 6 ,key=" + k + ",end\r\n", Reading::Accepted, {-3, 0, 5, 6}},
        {"GET /action?ch=2,type=1,w=300,h=250,t=1,key=" + k + " HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,w=300,h=250,t=1,key=" + k + ",x HTTP/1.1\r\n", Reading::NoRequest, {}},
        {"GET /index.html?ch=2,type=1,key=" + k + ",end HTTP/1.1\r\n", Reading::NoRequest, {}},
        {"GET /action?ch=2,type=1,w=300,h=250,t=1,key=" + k + ",end HTTP/1.1", Reading::NoRequest, {}},
        // The first line is what comes before the first carriage return and line feed.
        {"GET /action?ch=2,type=1,w=300,h=250,t=1,key=" + k + ",end\nHost: x\r\n", Reading::Accepted, {2, 1, 300, 250}},
        {QByteArray("action?ch=2,type=1,end\0\r\n", 26), Reading::NoRequest, {}},
        {"Host: x\r\naction?ch=2,type=1,key=" + k + ",end\r\n", Reading::Refused, {}},
        {"ACTION?ch=2,type=1,key=" + k + ",END\r\n", Reading::NoRequest, {}},
        {"", Reading::NoRequest, {}},
        // Request lines without the secret, or with anything like it, are refused.
        {"GET /action?ch=2,type=1,w=300,h=250,t=1700000000,end HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,key=,end HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,key=" + k.left(31) + ",end HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,key=" + k + "0,end HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,key=" + k.toUpper() + ",end HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,xkey=" + k + ",end HTTP/1.1\r\n", Reading::Refused, {}},
        {"GET /action?ch=2,type=1,end HTTP/1.1\r\nkey=" + k + ",\r\n", Reading::Refused, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read.toStdString());
        vnWebServer::Request r{-1, -1, -1, -1};
        ASSERT_EQ(vnWebServer::readRequest(c.read, k, r), c.reading);
        if (c.reading == Reading::Accepted) {
            EXPECT_EQ(r.channel, c.request.channel);
            EXPECT_EQ(r.streamType, c.request.streamType);
            EXPECT_EQ(r.width, c.request.width);
            EXPECT_EQ(r.height, c.request.height);
        }
    }
    // A server without a secret serves nobody.
    vnWebServer::Request r;
    EXPECT_EQ(vnWebServer::readRequest("GET /action?ch=2,type=1,key=,end HTTP/1.1\r\n", QByteArray(), r), Reading::Refused);
}

TEST(WebServerTest, ARequestEmitsStartStreamAndSetsTheLimitsItGives)
{
    vnWebServer server;
    QSignalSpy started(&server, &vnWebServer::startStream);
    PageClient page(server);
    // A limit of 0, a negative one and one too large to be a preview keep the limit in force.
    const struct {
        QByteArray items;
        int width;
        int height;
    } steps[] = {
        {"ch=2,type=1,w=0,h=0,t=1", 352, 288},
        {"ch=2,type=1,w=300,h=250,t=1", 300, 250},
        {"ch=2,type=1,w=640,h=0,t=1", 640, 250},
        {"ch=2,type=1,w=-5,h=2147483647,t=1", 640, 250},
    };
    int expected = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.items.toStdString());
        page.send(requestLine(server.secret(), step.items));
        ++expected;
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == expected; }, 5000));
        EXPECT_EQ(started.last(), (QList<QVariant>{2, 1}));
        EXPECT_EQ(server.widthLimit(), step.width);
        EXPECT_EQ(server.heightLimit(), step.height);
    }
    // Nothing is written in answer to a request.
    EXPECT_TRUE(page.silent());
}

TEST(WebServerTest, ReadsThatAreNoWholeRequestEmitNothing)
{
    vnWebServer server;
    QSignalSpy started(&server, &vnWebServer::startStream);
    PageClient page(server);
    const QByteArray key = ",key=" + server.secret() + ",";
    // A line split over two reads, a line without ",end", a megabyte without a line end and a
    // megabyte-long request line: none is a request.
    page.send("GET /action?ch=2,type=1,w=3");
    QTest::qWait(100);
    page.send("00,h=250,t=1" + key + "end HTTP/1.1\r\n\r\n");
    QTest::qWait(100);
    page.send("GET /action?ch=2,type=1,w=300,h=250,t=1" + key + "x HTTP/1.1\r\n\r\n");
    page.send(QByteArray(1 << 20, 'a'));
    QTest::qWait(300);
    page.send("GET /action?ch=3" + key + QByteArray(1 << 20, ',') + "end\r\n");
    QTest::qWait(300);
    for (const QList<QVariant>& args : started) {
        // Only a megabyte line read whole may pass, and then as channel 3 with nothing else.
        EXPECT_EQ(args, (QList<QVariant>{3, 0}));
    }
    EXPECT_EQ(server.widthLimit(), 352);
    // The tail of a megabyte line, read on its own, is a line without the secret, which
    // closes the connection; the page's next connection is served.
    started.clear();
    PageClient again(server);
    again.send(requestLine(server.secret()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, 5000));
    EXPECT_EQ(started.last(), (QList<QVariant>{2, 1}));
}

TEST(WebServerTest, EachPictureIsOneCompleteResponseScaledToTheLimits)
{
    vnWebServer server;
    QSignalSpy started(&server, &vnWebServer::startStream);
    PageClient page(server);
    becomeClient(server, page, started);

    const struct {
        QByteArray bytes;
        QSize sent;
    } pictures[] = {
        {encoded(quarters(1920, 1080)), QSize(300, 250)},
        {encoded(quarters(200, 100)), QSize(200, 100)},
        {encoded(quarters(400, 100)), QSize(300, 250)},
        {encoded(quarters(1920, 1080), "PNG"), QSize(300, 250)},
        {topDownBmp(quarters(320, 240)), QSize(300, 250)},
        {topDownBmp(quarters(200, 100)), QSize(200, 100)},
    };
    for (const auto& p : pictures) {
        server.onPictur(reinterpret_cast<const unsigned char*>(p.bytes.constData()), p.bytes.size());
        Response r;
        ASSERT_TRUE(page.next(r));
        // No cross-origin header: a page of another origin may not read the pictures.
        EXPECT_EQ(r.header, "HTTP/1.1 200 OK\r\nConnection: Keep-Alive\r\n"
                            "Content-Type: image/jpeg\r\nContent-Length: " +
                                QByteArray::number(r.body.size()) + "\r\n\r\n");
        EXPECT_EQ(r.tail, "\r\n");
        const QImage picture = r.picture();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), p.sent);
        expectQuarters(picture);
        EXPECT_EQ(server.lastPicture().size(), p.sent);
    }
}

TEST(WebServerTest, BytesThatAreNoPictureAreDroppedAndKeepTheLastPicture)
{
    vnWebServer server;
    QSignalSpy started(&server, &vnWebServer::startStream);
    PageClient page(server);
    becomeClient(server, page, started);
    const QByteArray good = encoded(quarters(200, 100));
    server.onPictur(reinterpret_cast<const unsigned char*>(good.constData()), good.size());
    Response r;
    ASSERT_TRUE(page.next(r));
    const QByteArray truncated = encoded(quarters(1920, 1080)).left(20);
    const QByteArray noise(5000, '\x5a');
    for (const QByteArray& bad : {truncated, noise, QByteArray()}) {
        server.onPictur(reinterpret_cast<const unsigned char*>(bad.constData()), bad.size());
    }
    server.onPictur(nullptr, 100);
    EXPECT_TRUE(page.silent());
    EXPECT_EQ(server.lastPicture().size(), QSize(200, 100));
}

TEST(WebServerTest, APictureWithoutClientIsKeptAndSentAgainOnceOneConnects)
{
    vnWebServer server;
    const QByteArray bytes = encoded(quarters(1920, 1080));
    server.onPictur(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    EXPECT_EQ(server.lastPicture().size(), QSize(352, 288));

    QSignalSpy started(&server, &vnWebServer::startStream);
    PageClient page(server);
    becomeClient(server, page, started, "ch=2,type=1,w=0,h=0,t=1");  // the limits stay 352 by 288
    QPixmap black(64, 48);
    black.fill(Qt::black);
    server.onPictur(black);
    Response r;
    ASSERT_TRUE(page.next(r));
    EXPECT_EQ(r.tail, "\r\n");
    EXPECT_EQ(r.picture().size(), QSize(352, 288));
    expectQuarters(r.picture());
    EXPECT_EQ(server.lastPicture().size(), QSize(352, 288));

    // Once the host forgets the last picture, the one it passes goes out, and is not kept.
    server.clearLastPicture();
    server.onPictur(black);
    ASSERT_TRUE(page.next(r));
    EXPECT_EQ(r.picture().size(), QSize(64, 48));
    EXPECT_TRUE(near(r.picture().pixel(32, 24), qRgb(0, 0, 0)));
    EXPECT_TRUE(server.lastPicture().isNull());
    // Nothing to send at all: nothing goes out.
    QPixmap none;
    server.onPictur(none);
    EXPECT_TRUE(page.silent());
}

// Only a connection whose request line carries the secret becomes the client, and it then
// displaces the one before it; a connection without it is closed, starts no stream and leaves
// the client its pictures.
TEST(WebServerTest, OnlyARequestWithTheSecretTakesTheConnection)
{
    vnWebServer server;
    QSignalSpy started(&server, &vnWebServer::startStream);
    PageClient first(server);
    becomeClient(server, first, started);
    const QByteArray bytes = encoded(quarters(200, 100));
    Response r;

    // A connection that says nothing, and one that asks without the secret (an HTTP GET from
    // another program or another web page): the first page keeps its pictures.
    PageClient silent(server);
    PageClient stranger(server);
    stranger.send("GET /action?ch=5,type=0,w=300,h=250,t=1,end HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return stranger.socket().state() == QAbstractSocket::UnconnectedState; }, 5000));
    PageClient wrongKey(server);
    wrongKey.send(requestLine(QByteArray(32, '0')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wrongKey.socket().state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(started.count(), 1);
    server.onPictur(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    ASSERT_TRUE(first.next(r));
    EXPECT_EQ(r.picture().size(), QSize(200, 100));
    EXPECT_TRUE(silent.silent(100));
    EXPECT_EQ(first.socket().state(), QAbstractSocket::ConnectedState);

    // The client itself loses the connection with a line without the secret.
    PageClient second(server);
    becomeClient(server, second, started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.socket().state() == QAbstractSocket::UnconnectedState; }, 5000));
    server.onPictur(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    ASSERT_TRUE(second.next(r));
    EXPECT_TRUE(silent.silent(100));
    const int before = started.count();
    second.send("GET /action?ch=2,type=1,end HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.socket().state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(started.count(), before);

    // After the client leaves, pictures go nowhere and the next page that asks takes them.
    server.onPictur(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    PageClient third(server);
    becomeClient(server, third, started);
    QPixmap unused;
    server.onPictur(unused);
    ASSERT_TRUE(third.next(r));
    EXPECT_EQ(r.picture().size(), QSize(200, 100));
}

// The pictures are for the pages of this client only: the server must not answer on any
// other address of the machine.
TEST(WebServerTest, OnlyTheLoopbackAddressIsServed)
{
    vnWebServer server;
    QTcpSocket v6;
    v6.connectToHost(QHostAddress::LocalHostIPv6, quint16(server.port()));
    EXPECT_FALSE(v6.waitForConnected(3000));

    QHostAddress other;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            other = address;
            break;
        }
    }
    if (other.isNull()) {
        GTEST_SKIP() << "the machine has no IPv4 address besides the loopback (private network namespace)";
    }
    QTcpSocket outside;
    outside.connectToHost(other, quint16(server.port()));
    EXPECT_FALSE(outside.waitForConnected(3000)) << other.toString().toStdString();
    EXPECT_EQ(outside.error(), QAbstractSocket::ConnectionRefusedError) << other.toString().toStdString();
}

}  // namespace
