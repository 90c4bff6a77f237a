#include "vnWebServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include "BoundedImageReader.h"

namespace {

// A request may set a size limit up to this many pixels per side: the limit only exists to
// keep pictures small, and a larger one would let any local program make the client scale
// each picture into gigabytes.
constexpr int kPictureLimitMaxPx = 4096;
// The JPEG reader's fast path (integer transform, plain upsampling and the fast final
// scaling) is taken below quality 50; the pictures are small previews.
constexpr int kPictureFastReadQuality = 0;
constexpr char kRequestLineEnd[] = "\r\n";
constexpr char kSecretItem[] = "key=";
constexpr int kSecretBytes = 16;
// Connections that have sent no request line yet; a page makes one at a time.
constexpr int kMaxWaitingConnections = 4;

QByteArray makeSecret()
{
    QByteArray bytes(kSecretBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kSecretBytes / 4);
    return bytes.toHex();
}

// True when the line holds the item "key=<secret>", begun by "?" or "," and ended by ",".
bool carriesSecret(const QByteArray& line, const QByteArray& secret)
{
    if (secret.isEmpty()) {
        return false;
    }
    const QByteArray item = kSecretItem + secret + ',';
    return line.contains(',' + item) || line.contains('?' + item);
}

bool exceedsLimits(const QSize& size, int widthLimit, int heightLimit)
{
    return size.width() > widthLimit || size.height() > heightLimit;
}

// The decimal value after the first "=" of an item; 0 when there is none or it is no number.
int requestItemValue(const QByteArray& item)
{
    const int equals = item.indexOf('=');
    if (equals < 0) {
        return 0;
    }
    const int next = item.indexOf('=', equals + 1);
    return item.mid(equals + 1, next < 0 ? -1 : next - equals - 1).toInt();
}

void takeRequestedLimit(int requested, int& limit)
{
    if (requested > 0 && requested <= kPictureLimitMaxPx) {
        limit = requested;
    }
}

}  // namespace

vnWebServer::vnWebServer(QObject* parent)
    : QObject(parent)
{
    QElapsedTimer took;
    took.start();
    m_secret = makeSecret();
    m_server = new QTcpServer(this);
    // The pages reach the server at 127.0.0.1; no other machine may fetch the pictures.
    if (m_server->listen(QHostAddress::LocalHost, 0)) {
        m_port = m_server->serverPort();
    }
    qDebug() << "listen port:" << m_port << "time :" << took.elapsed() / 1000
             << "cur time:" << QTime::currentTime().toString("hh:mm:ss.zzz");
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &vnWebServer::newConnectSlot);
}

vnWebServer::~vnWebServer() = default;

vnWebServer::Reading vnWebServer::readRequest(const QByteArray& read, const QByteArray& secret, Request& out)
{
    const int zero = read.indexOf('\0');
    const int lineEnd = read.indexOf(kRequestLineEnd);
    if (lineEnd < 0 || (zero >= 0 && zero < lineEnd + 2)) {
        return Reading::NoRequest;
    }
    const QByteArray line = read.left(lineEnd);
    if (!carriesSecret(line, secret)) {
        return Reading::Refused;
    }
    if (!line.contains("action?") || !line.contains(",end")) {
        return Reading::NoRequest;
    }
    // Only the first four items are read; a long line is not split further.
    int values[4] = {0, 0, 0, 0};
    int from = 0;
    for (int i = 0; i < 4 && from <= line.size(); ++i) {
        const int comma = line.indexOf(',', from);
        values[i] = requestItemValue(line.mid(from, comma < 0 ? -1 : comma - from));
        if (comma < 0) {
            break;
        }
        from = comma + 1;
    }
    out = Request{values[0], values[1], values[2], values[3]};
    return Reading::Accepted;
}

QImage vnWebServer::loadPicture(const unsigned char* data, int size, int widthLimit, int heightLimit)
{
    if (data == nullptr || size <= 0) {
        return {};
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (BoundedImageReader::checkBytes(bytes) != BoundedImageReader::Verdict::Picture) {
        return {};
    }
    QImageReader reader(&buffer);
    // A JPEG larger than the limits is decoded straight at a fraction of its size and then
    // brought to the limits, instead of decoding every pixel of a full-resolution picture
    // only to throw most of them away.
    const QSize full = reader.size();
    if (full.isValid() && reader.format() == "jpeg" && exceedsLimits(full, widthLimit, heightLimit)
        && widthLimit > 0 && heightLimit > 0) {
        reader.setScaledSize(QSize(widthLimit, heightLimit));
        reader.setQuality(kPictureFastReadQuality);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return fitted(image, widthLimit, heightLimit);
}

QImage vnWebServer::fitted(const QImage& picture, int widthLimit, int heightLimit)
{
    if (!exceedsLimits(picture.size(), widthLimit, heightLimit)) {
        return picture;
    }
    return picture.scaled(widthLimit, heightLimit, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QByteArray vnWebServer::responseHeader(int jpegBytes)
{
    return QStringLiteral("HTTP/1.1 200 OK\r\n"
                          "Connection: Keep-Alive\r\n"
                          "Content-Type: image/jpeg\r\n"
                          "Content-Length: %1\r\n\r\n")
        .arg(jpegBytes)
        .toLatin1();
}

bool vnWebServer::send(const QImage& picture)
{
    if (picture.isNull()) {
        return false;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG")) {
        return false;
    }
    if (m_client != nullptr) {
        m_client->write(responseHeader(jpeg.size()));
        m_client->write(jpeg);
        m_client->write(kRequestLineEnd);
    }
    return true;
}

void vnWebServer::onPictur(const unsigned char* data, int size)
{
    const QImage picture = loadPicture(data, size, m_widthLimit, m_heightLimit);
    if (picture.isNull() || !send(picture)) {
        return;
    }
    m_lastPicture = QPixmap::fromImage(picture);
}

void vnWebServer::onPictur(QPixmap& picture)
{
    const QPixmap& source = m_lastPicture.isNull() ? picture : m_lastPicture;
    if (source.isNull()) {
        return;
    }
    send(fitted(source.toImage(), m_widthLimit, m_heightLimit));
}

void vnWebServer::newConnectSlot()
{
    // A connection becomes the client only with its first request line: one that never
    // proves itself must not knock the page's own connection off.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_waiting.size() >= kMaxWaitingConnections) {
            dropWaiting(m_waiting.first());
        }
        m_waiting.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, &vnWebServer::getMessage);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_waiting.removeOne(socket)) socket->deleteLater();
        });
    }
}

void vnWebServer::dropWaiting(QTcpSocket* socket)
{
    m_waiting.removeOne(socket);
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void vnWebServer::socketClose()
{
    if (m_client == nullptr) {
        return;
    }
    qDebug() << "close socket:" << m_client;
    disconnect(m_client, &QTcpSocket::readyRead, this, &vnWebServer::getMessage);
    disconnect(m_client, &QTcpSocket::disconnected, this, &vnWebServer::socketClose);
    m_client->deleteLater();
    m_client = nullptr;
}

void vnWebServer::getMessage()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket == nullptr || (socket != m_client && !m_waiting.contains(socket))) {
        return;
    }
    // Each read stands on its own: a line split over two reads is not joined.
    Request request;
    switch (readRequest(socket->readAll(), m_secret, request)) {
    case Reading::NoRequest:
        return;
    case Reading::Refused:
        qWarning() << "picture server: a request without the page's key; connection closed";
        if (socket == m_client) {
            m_client->abort();
            socketClose();
        } else {
            dropWaiting(socket);
        }
        return;
    case Reading::Accepted:
        break;
    }
    if (socket != m_client) {
        m_waiting.removeOne(socket);
        disconnect(socket, nullptr, this, nullptr);
        // Closed, not aborted: a picture still being written to it reaches the page whole
        // rather than be cut off, which the page's view would take as a reason to ask again.
        socketClose();
        m_client = socket;
        connect(m_client, &QTcpSocket::readyRead, this, &vnWebServer::getMessage);
        connect(m_client, &QTcpSocket::disconnected, this, &vnWebServer::socketClose);
    }
    takeRequestedLimit(request.width, m_widthLimit);
    takeRequestedLimit(request.height, m_heightLimit);
    qDebug() << "ch:" << request.channel << "type:" << request.streamType;
    emit startStream(request.channel, request.streamType);
}
