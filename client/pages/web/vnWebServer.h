#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>

class QTcpServer;
class QTcpSocket;

// The small HTTP server that hands the device web pages the live pictures of a channel. It
// listens on a port the system chooses, on the loopback interface only, keeps one client at a
// time, turns the first line of each request ("...action?ch=,type=,w=,h=,t=,key=,end") into a
// stream request, and writes every picture it is given to the client as one complete HTTP
// response carrying one JPEG picture. It knows nothing of devices or previews. GUI thread.
//
// Any program of the machine, and any web page the operator's browser shows, can reach a
// loopback port. So the server makes a random secret that the page host hands only to our
// own page (with the port): a connection becomes the client only with a request line that
// carries it, and one whose request line does not is closed, with no preview started and
// without disturbing the client. No cross-origin header is sent, so other pages cannot read
// the pictures either.
class vnWebServer : public QObject
{
    Q_OBJECT
public:
    explicit vnWebServer(QObject* parent = nullptr);
    ~vnWebServer() override;

    // The port the server listens on; 0 when listening failed.
    int port() const { return m_port; }
    // The secret a request line must carry as its item "key=<secret>": 32 hexadecimal digits
    // from the system's random source, made when the server is.
    const QByteArray& secret() const { return m_secret; }
    // The picture size limits, 352 by 288 until a request sets them.
    int widthLimit() const { return m_widthLimit; }
    int heightLimit() const { return m_heightLimit; }
    // The last picture decoded from the preview (scaled to the limits); empty at the start.
    const QPixmap& lastPicture() const { return m_lastPicture; }
    // Forgets the last picture, so that a picture of an earlier channel is not sent again.
    void clearLastPicture() { m_lastPicture = QPixmap(); }

    // A new picture of the preview, as encoded image bytes: scaled, encoded, sent and kept.
    void onPictur(const unsigned char* data, int size);
    // Sends the last picture again, or the given one when there is none; keeps nothing.
    void onPictur(QPixmap& picture);

    // What the first line of a read asks for, as the request gave it.
    struct Request {
        int channel = 0;
        int streamType = 0;
        int width = 0;
        int height = 0;
    };
    // What a read of a connection is.
    enum class Reading {
        NoRequest,  // no whole request line, or no "action?" and ",end" in it: ignored
        Refused,    // a request line without the secret: the connection is closed
        Accepted,   // a request: `out` holds what it asks for
    };
    // One read of a connection, on its own: its text up to the first zero byte must hold a
    // line end, and the line before it "action?", ",end" and the item "key=<secret>" (after
    // "?" or a ","). The first four comma-separated items give the values after their "=";
    // anything that is not a decimal number reads 0. An empty secret accepts no line.
    static Reading readRequest(const QByteArray& read, const QByteArray& secret, Request& out);
    // The picture of the encoded bytes (any format the image loader knows), brought to
    // exactly the limits, aspect ignored, when wider or taller; null when the bytes are no
    // picture.
    static QImage loadPicture(const unsigned char* data, int size, int widthLimit, int heightLimit);
    // The response header for a JPEG picture of that many bytes.
    static QByteArray responseHeader(int jpegBytes);

signals:
    // A page asked for the pictures of a channel and stream type (as the request gave them).
    void startStream(int channel, int streamType);

public slots:
    void newConnectSlot();
    // A read of the client or of a connection that has not yet sent a request line.
    void getMessage();
    void socketClose();

private:
    // Closes a connection that has not become the client.
    void dropWaiting(QTcpSocket* socket);

    static QImage fitted(const QImage& picture, int widthLimit, int heightLimit);
    // Encodes the picture as JPEG and writes it to the client, if any, as one response;
    // false when it cannot be encoded.
    bool send(const QImage& picture);

    QTcpServer* m_server = nullptr;
    QTcpSocket* m_client = nullptr;
    // Connections waiting for their first request line, oldest first; the oldest is dropped
    // when too many wait.
    QList<QTcpSocket*> m_waiting;
    QByteArray m_secret;
    int m_widthLimit = 352;
    int m_heightLimit = 288;
    int m_port = 0;
    QPixmap m_lastPicture;
};
