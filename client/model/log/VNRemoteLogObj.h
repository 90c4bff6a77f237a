#pragma once

#include <QDateTime>
#include <QEvent>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "DeviceIteminfo.h"

class VNLogBaseClass;

// Fetches the log a device keeps itself, for a time span and one log main type, and hands the
// records to the object that created it (its parent) in one QlogEvent of type kLogEvent, the
// event that also carries local log results. A device that reports the capability is asked
// with an asynchronous JSON query whose reply may come in several parts; any other device is
// asked with one parameter query (kQueryMessage) and answers once.
//
// The records of a result belong to the event and then to whoever takes them from it; this
// object keeps none. A JSON query job runs on the network SDK's thread: its parts reach the
// job through a process-wide table of job ids (never reused), so a part that arrives after
// the job was stopped, or after this object is gone, finds nothing and is dropped.
//
// Also owns the process-wide names of the operation numbers that device logs and the JSON
// alarm reports of devices refer to (getOpert).
class VNRemoteLogObj : public QObject
{
public:
    static constexpr QEvent::Type kLogEvent = QEvent::Type(1040);
    static constexpr QEvent::Type kParamAnswerEvent = QEvent::Type(1027);
    static constexpr int kQueryMessage = 160608;
    static constexpr int kQueryRequestType = 900;

    explicit VNRemoteLogObj(QObject* parent);
    // Stops a running JSON query job and unregisters from the parameter request front, so that
    // no part or answer still on its way reaches the freed object.
    ~VNRemoteLogObj() override;

    VNRemoteLogObj(const VNRemoteLogObj&) = delete;
    VNRemoteLogObj& operator=(const VNRemoteLogObj&) = delete;

    // Starts a search of the device's log; true when the request was handed to the device
    // layer. A JSON query job of an earlier search that is still running is stopped first,
    // and its result no longer reaches the receiver.
    bool OnSearchLog(const QDateTime& start, const QDateTime& end, int mainType, DeviceIteminfo* device);

    // The request texts of the two paths (indented JSON).
    static QByteArray jsonQueryRequest(const QDateTime& start, const QDateTime& end, int mainType);
    static QString paramQueryRequest(const QDateTime& start, const QDateTime& end, int mainType);

    // Reply callback of the JSON query job, on the SDK thread; `user` carries the job id.
    static void LogDataCallBack(const char* text, uint32_t length, void* user);

    // One reply part of the JSON query, read up to its first NUL and never beyond `length`:
    // the records of its entries are put at the front of `list` (the list runs newest part
    // first, last entry first) and "Total" goes to `total`. A part that is not a JSON object
    // is skipped. True when the part is the last one ("SendOver" 1).
    static bool ParseLogJsonData(const char* text, int length, const QString& deviceName,
                                 QList<VNLogBaseClass*>& list, int& total);
    // One entry of the JSON query / of the parameter query answer; null when its main type
    // has no type text (the entry is dropped). The caller owns the record.
    static VNLogBaseClass* ParseLogJsonObj(const QJsonObject& entry, const QString& deviceName);
    static VNLogBaseClass* ParseLogJsonObjEx(const QJsonObject& entry, const QString& deviceName);
    // The records of a parameter query answer, in answer order reversed (last entry first);
    // an empty or unreadable answer gives none.
    static QList<VNLogBaseClass*> ParseLogAnswer(const QByteArray& answer, const QString& deviceName);

    // Time and detail texts of an intelligent ("MainType" 7) entry.
    static void ParseLogJsonObj4Intelligent(const QJsonObject& subInfo, QString& time, QString& detail);
    // Type text and channel text of an entry; `fromSubInfo` selects where the channel of main
    // type 2 is read ("SubInfo" for JSON query entries, "LogInfo" for parameter answers).
    static QString getLogTypeStr(const QJsonObject& entry, QString& channel, bool fromSubInfo);
    static QString getLogTypeStr4Intelligent(const QJsonObject& subInfo, QString& channel);

    // Refills the operation names from the interface texts 357 to 469, then 1255 and 1256;
    // the string table must be loaded.
    static void initOpert();
    // The name of operation `code`; empty when the code is outside the list.
    static QString getOpert(int code);
    static const QStringList& operationNames();

    static constexpr int kFirstTextId = 357;
    static constexpr int kLastTextId = 469;

    // The id of the running JSON query job; 0 when none runs.
    quint64 runningJob() const { return m_jobId; }
    // "Total" of the last reply part of the last finished JSON query.
    int total() const { return m_total; }

protected:
    void customEvent(QEvent* event) override;

private:
    // The two paths of a search; the asynchronous one is true when the job started.
    bool SearchLogByAsyn(const QDateTime& start, const QDateTime& end, int mainType);
    void SearchLogByBlock(const QDateTime& start, const QDateTime& end, int mainType);
    // Stops the running JSON query job: its later parts and a result it has not delivered
    // yet reach no one, and the records it gathered are freed.
    void stopJob();

    // Guarded: a device removed while its search runs must not leave a dangling pointer.
    QPointer<DeviceIteminfo> m_device;
    void* m_asyncHandle = nullptr;
    quint64 m_jobId = 0;
    int m_total = 0;
    QObject* m_receiver = nullptr;

    static QStringList s_operationNames;
};
