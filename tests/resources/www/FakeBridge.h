#ifndef VN_TESTS_RESOURCES_WWW_FAKEBRIDGE_H
#define VN_TESTS_RESOURCES_WWW_FAKEBRIDGE_H

// Stands in for the client's bridge object: it has the members the pages use, records what
// the pages send and lets the test send client messages and notices.

#include <QObject>
#include <QString>
#include <QStringList>

class FakeBridge : public QObject {
    Q_OBJECT
public:
    QStringList requests;
    QStringList controls;

public slots:
    void recvMsgFromWeb(QString msg) { requests << msg; }
    void recvFromWebEncode(QString msg) { requests << QString::fromUtf8(QByteArray::fromBase64(msg.toUtf8())); }
    void recvJsonData(QString val) { controls << val; }

signals:
    void sendToWebData(QString msg);
    void sendJsonToWeb(QString val);
    void sendToWebDataEncode(QString msg);
};

#endif
