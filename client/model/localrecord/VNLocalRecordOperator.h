#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

class QEvent;
class devBase;
class vnChannelData;
class vnDiskWorkThreadWrap;
class VNLocalRecordStrategy;

// Records channels to local files. Every 10 s, on its worker thread and holding
// LocalRecOperatModel::m_mutex, it walks the channel model's channels, decides from each
// channel's strategy whether it records now, opens a stream through the device facade, starts
// files in the record folder, switches them after the strategy's minutes and at midnight,
// indexes them and reports a state per channel. One instance for the run, on the GUI thread.
//
// Locks: LocalRecOperatModel::m_mutex guards the three maps, the record folder and the
// channels' started flags; the strategy manager's mutex is taken inside it, never the
// reverse; the save-path mutex may be held when m_mutex is taken, never the reverse.
class VNLocalRecordOperator : public QObject
{
    Q_OBJECT
public:
    // State codes reported per channel.
    enum State {
        kRecording = 0,
        kStopped = 2,
        kOffline = 3,
        kNoStream = 4,
        kNoFolder = 5,
        kNoFileName = 6,
        kNotIndexed = 7,
        kOutOfSchedule = 8,
        kRelay = 9,
        kNotStarted = 10,
        kWireless = 11,
    };
    static constexpr int kPassIntervalMs = 10000;
    static constexpr int kStatusEventType = 1003;

    using Clock = std::function<QDateTime()>;
    // Enters a started file in the record-file index; false when the row was not written.
    using IndexInsert = std::function<bool(vnChannelData* channel, const QString& path)>;

    static VNLocalRecordOperator* getLocalRecOperator();

    // Starts the worker with a pass every 10 s, the first at once. GUI thread, once.
    void RecordScheRun();
    // The time between passes of workers started after the call (kPassIntervalMs unless set),
    // so that a test can set it before the client starts.
    static void setPassIntervalMs(int ms);
    // One pass; the caller holds LocalRecOperatModel::m_mutex.
    void RecordScheManger();
    // 0 when a channel on that strategy records now, -1 otherwise; caller holds m_mutex.
    int checkChannelNeedStartOrStopRecord(quint64 strategyId);
    void startRecord(vnChannelData* channel);
    void getPreviewStream(devBase* facade, vnChannelData* channel);
    void record(devBase* facade, vnChannelData* channel);
    // The full name of a file started at time in folder, or empty.
    static QString getFileName(vnChannelData* channel, const QDateTime& time, QString folder);
    // The same with the factory type and record-type setting given (no device needed).
    static QString makeFileName(quint64 channelId, const QString& channelName, int factoryType, int recordType,
                                const QDateTime& time, QString folder);
    void switchRecordFileForChannel(vnChannelData* channel);
    // Stops the channel's file and stream; reports code unless silent; batch hands the file's
    // times to the index's batch list. Caller holds m_mutex.
    void stopRecord(vnChannelData* channel, int code, bool silent, bool batch);
    bool getFileTime(int factoryType, QString file, QDateTime start, QDateTime& end);

    // Whether a channel with an open file is online. Any thread, also while the caller holds the
    // save-path mutex: when m_mutex is taken it answers from the last pass instead of waiting.
    bool isRecord();
    // Adds the channel to the channel model with state unless it is a row; GUI thread.
    void InsertNewRow(vnChannelData* channel, int state);
    // A channel is deleted or leaves its strategy: stops it and drops it from both models.
    void stopRecordForDelChannel(vnChannelData* channel);

    // Tests: the clock of the pass, the cell rule and the file switch (default: local now).
    void setClock(Clock clock);
    QDateTime now() const;
    // Tests: the index insert (default: the process's record-file index).
    void setIndexInsert(IndexInsert insert);

    // Whether the channel has a stream, a file; the file's name (tests, under m_mutex).
    bool hasStream(vnChannelData* channel) const { return m_streamHandles.contains(channel); }
    QString recordFile(vnChannelData* channel) const { return m_recordFiles.value(channel).second; }

    static vnDiskWorkThreadWrap* m_pRecordThreadWrap;

public slots:
    // The record folder changed (empty: none left). GUI thread.
    void diskPathChange(QString newFolder);

signals:
    void localRecordStatusChanegeReq(vnChannelData* channel, int state);
    void InsertChannelInfo(vnChannelData* channel);
    void SigMsgDiskFull();

protected:
    void customEvent(QEvent* event) override;

private:
    explicit VNLocalRecordOperator(QObject* parent = nullptr);

    void report(vnChannelData* channel, int state);
    void saveStopTimes(vnChannelData* channel, quint64 begin, quint64 end, bool batch);

    QMap<vnChannelData*, void*> m_streamHandles;
    QMap<vnChannelData*, QPair<QDateTime, QString>> m_recordFiles;
    QMap<vnChannelData*, int> m_recordResults;
    // What the pass read of the strategy it looked up last (under the strategy manager's mutex).
    int m_streamType = 1;
    // Channels whose current file is not in the index (state 7 instead of 0).
    QSet<vnChannelData*> m_unindexed;
    Clock m_clock;
    IndexInsert m_indexInsert;
    // The last answer of isRecord, for callers that find m_mutex taken.
    std::atomic<bool> m_lastIsRecord{false};
};
