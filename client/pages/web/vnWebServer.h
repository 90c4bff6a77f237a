#pragma once

#include <QObject>
#include <QPixmap>

class QTcpServer;
class QTcpSocket;

// The small HTTP server that hands the device web pages the live pictures of a channel. It
// listens on a port the system chooses, on the loopback interface only, keeps one client at a
// time, turns the first line of each request ("...action?ch=,type=,w=,h=,t=,end") into a
// stream request, and writes every picture it is given to the client as one complete HTTP
// response carrying one JPEG picture. It knows nothing of devices or previews. GUI thread.
class vnWebServer : public QObject
{
    Q_OBJECT
public:
    explicit vnWebServer(QObject* parent = nullptr);
    ~vnWebServer() override;

    // The port the server listens on; 0 when listening failed.
    int port() const { return m_port; }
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

signals:
    // A page asked for the pictures of a channel and stream type (as the request gave them).
    void startStream(int channel, int streamType);

public slots:
    void newConnectSlot();
    void getMessage();
    void socketClose();

private:
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_client = nullptr;
    int m_widthLimit = 352;
    int m_heightLimit = 288;
    int m_port = 0;
    QPixmap m_lastPicture;
};
