#pragma once

#include <QByteArray>
#include <QEvent>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include "ParamRequestQueue.h"

class QThread;

// The process-wide front of the parameter worker. Requesters (the per-device object, the
// live view's settings, the login window, the device log search, the device web pages) hand
// parameter queries, sets and simple commands to it; it records the requester and queues
// the request to the worker, which runs the requests one after another on its own thread
// and posts each answer (events 1027, 1028, 1029) to its requester while the requester is
// still recorded. A requester unregisters with RemoveWebRemoteMap before it is destroyed;
// its requests still run on the device, but their answers are dropped.
//
// Created on first use, destroyed at process exit; the front's destruction waits for the
// request that is running. While it exists it is the device facades' parameter request
// queue, so a facade's setParam and queryParam reach the worker only once something has
// called getDevWrap(): start-up must call it before the first device logs in.
class vnDevWrap : public QObject, public ParamRequestQueue
{
    Q_OBJECT

public:
    // The front, created on the first call (concurrent first calls create one); null once
    // it has been destroyed at process exit.
    static vnDevWrap* getDevWrap();

    ~vnDevWrap() override;

    void postQueryMsgToDev(int vendor, void* device, int message, const QString& request,
                           QObject* requester) override;
    void postSetMsgToDev(int vendor, void* device, int message, const QString& request, const QString& data,
                         QObject* requester) override;
    // Command 0 sends the report request (message type 890) with the value as its sub type.
    void postSimpleMsgToDev(int vendor, void* device, int command, int value, QObject* requester);
    // The block is copied here, so the caller's buffer may go as soon as this returns. The
    // network SDK sends it as a framed record: its first u32 counts its bytes.
    void postSetSimpleMsgToDev(int vendor, void* device, int command, int value, void* data, int length,
                               QObject* requester);

    void RemoveWebRemoteMap(QObject* requester);
    bool isIntab(QObject* requester);

    // Posts one answer event to the requester if it is still recorded; called by the worker.
    void postAnswer(QObject* requester, QEvent::Type type, int value1, int value2, const char* text);

signals:
    void postMsg(int vendor, void* device, int message, QString json, QObject* requester);
    void postSetMsg(int vendor, void* device, int message, QString json, QString text, QObject* requester);
    void postSimpleMsg(int vendor, void* device, int command, int value, QObject* requester);
    // `length` is the caller's length; a block of another size was refused when copied.
    void postSetSimpleMsg(int vendor, void* device, int command, int value, QByteArray data, int length,
                          QObject* requester);

private:
    vnDevWrap();
    void record(QObject* requester);

    QThread* m_thread = nullptr;
    QMap<QObject*, bool> m_requesters;
    // Guards m_requesters only, for single look-ups and changes, and for the post of an
    // answer to a recorded requester (see postAnswer). Never held while a signal is
    // emitted or a request runs.
    QMutex m_lock;
};
