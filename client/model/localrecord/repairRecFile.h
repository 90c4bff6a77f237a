#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class VNLocalRecordFileInfo;
class vnDiskWorkThreadWrap;

// Gives record files that a stopped run left without times their times, read from the files
// themselves on a worker thread of its own. At start-up the newest day's unfinished files are
// finished in place by the player first and their times written to the index; in playback a
// day's files are repaired in memory only. The worker runs only while a repair runs.
class repairRecFile : public QObject
{
    Q_OBJECT
public:
    explicit repairRecFile(QObject* parent = nullptr);
    // Stops a running repair and waits for it before the files go.
    ~repairRecFile() override;

    // Start-up repair: asks the index for the unfinished files of the newest day table.
    void repairLocalRecFiles();
    void repairLocalRecFileInfo();
    // Playback repair of the caller's files within [begin, end] by their wall-clock fields;
    // the caller keeps the files alive and unchanged until sendRepairFishToUI() or until
    // stopRepairFile() returns.
    void repairFile(QList<VNLocalRecordFileInfo*>& files, QDateTime& begin, QDateTime& end);
    // Stops the running repair and waits for it (GUI thread): the pass ends after the file it
    // is reading, a pass not begun yet never begins, and a stopped pass neither touches its
    // files again nor sends sendRepairFishToUI() (nor, at start-up, writes the index). When it
    // returns the caller may change or free the list. Does nothing when no repair runs.
    void stopRepairFile();

    // Reads "begin time" and "end time" of a time reply into file; false for a reply that is
    // not a JSON object or an empty one. Unreadable times are stored as invalid date-times.
    static bool readTimes(const QByteArray& reply, VNLocalRecordFileInfo& file);
    // The times of one file as the device layer reads them; false when they were not read.
    static bool readFileTimes(VNLocalRecordFileInfo& file);

signals:
    void repairFishSig();
    void sendRepairFishToUI();
    void repairNullFsFishSig();
    void repairNullFsCount(int count);
    void repairCurNullFsNumber(int number);

public slots:
    void repairFishSlot();
    void repairNullFsFishSlot();

protected:
    void customEvent(QEvent* event) override;

private:
    // Set by stopRepairFile() for every pass posted before it; read by the passes on the worker.
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    void ensureThread();
    // Begins a pass: its number and the stop flag it watches.
    quint64 beginPass(StopFlag& stop);
    // On the GUI thread: true once for the current pass when it has ended by itself.
    bool takeFinishedPass();

    QString m_tableName;
    QList<VNLocalRecordFileInfo*> m_nullFiles;
    vnDiskWorkThreadWrap* m_pRepairThread = nullptr;
    StopFlag m_stop;
    // The pass the GUI thread waits for (0: none); only the GUI thread touches it.
    quint64 m_pass = 0;
    quint64 m_lastPass = 0;
    // The pass that ended by itself last; written on the worker before its end signal.
    std::atomic<quint64> m_finishedPass{0};
};
