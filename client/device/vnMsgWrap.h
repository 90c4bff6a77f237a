#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The parameter worker: lives on the front's worker thread and runs each queued request
// through the vendor dispatch, then hands the answer to the front (vnDevWrap), which posts
// it to the requester if it is still recorded. Created without a parent by the front and
// deleted when its thread has finished.
class vnMsgWrap : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAnswerBufferBytes = 4 * 1024 * 1024;
    // The message type of command 0 on the plain simple command: the report request.
    static constexpr int kReportRequest = 890;

    vnMsgWrap() = default;

public slots:
    void recvMsg(int vendor, void* device, int message, QString json, QObject* requester);
    void recvSetMsg(int vendor, void* device, int message, QString json, QString text, QObject* requester);
    void recvSimpleMsg(int vendor, void* device, int command, int value, QObject* requester);
    void recvSetSimpleMsg(int vendor, void* device, int command, int value, QByteArray data, int length,
                          QObject* requester);
};
