#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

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

    // Start-up repair: asks the index for the unfinished files of the newest day table.
    void repairLocalRecFiles();
    void repairLocalRecFileInfo();
    // Playback repair of the caller's files; the caller keeps files, begin and end alive and
    // unchanged until sendRepairFishToUI().
    void repairFile(QList<VNLocalRecordFileInfo*>& files, QDateTime& begin, QDateTime& end);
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
    void ensureThread();

    QString m_tableName;
    QList<VNLocalRecordFileInfo*> m_nullFiles;
    vnDiskWorkThreadWrap* m_pRepairThread = nullptr;
};
