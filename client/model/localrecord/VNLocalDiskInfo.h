#pragma once

#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QTimerEvent;

// Space of the volume that holds a folder, in MiB (bytes shifted right by 20). The process-wide
// instance serves the download dialogs; short-lived instances serve single measurements. A
// periodic low-space check runs between doWork and wmQuit. Measurements share no state and may
// run on any thread; the measuring function is set before any measurement runs.
class VNLocalDiskInfo : public QObject
{
    Q_OBJECT

public:
    // The free space, in MiB, below which a recording disk is low while no settings are loaded.
    static constexpr int kDefaultDiskFreeMiB = 600;

    // What the file system reports for a volume, in blocks of blockSize bytes.
    struct VolumeStats {
        quint64 blockSize = 0;
        quint64 totalBlocks = 0;
        quint64 freeBlocks = 0;      // all free blocks, the superuser's reserve included
        quint64 availableBlocks = 0; // free blocks ordinary users may take
    };
    // Fills stats for a UTF-8 path; false when the volume cannot be read.
    using Measure = std::function<bool(const QByteArray& path, VolumeStats& stats)>;

    explicit VNLocalDiskInfo(QObject* parent = nullptr);

    static VNLocalDiskInfo* instance();
    // Replaces the file-system query (statfs); an empty function restores it.
    static void setMeasure(Measure measure);

    // The part of path before the first '/' at or after its second character, else path whole.
    static QString volumeOf(const QString& path);

    // User-available space of the file system that holds the folder path names; 0 on failure.
    quint64 getDiskFreeSpace(QString path);
    // Total and user-available space of the file system that holds path; outputs untouched on
    // failure.
    bool getDiskSizeInfo(QString path, quint64& total, quint64& free);
    // Total and user-available space of the file system that holds folder itself (save paths
    // are measured this way); outputs untouched and false on failure.
    static bool getFolderSpace(const QString& folder, quint64& total, quint64& free);
    // (available, total) of the volume holding path; (0, 0) on failure.
    QPair<quint64, quint64> getDiskInfo(QString path);
    // True when the folder's file system was measured with user-available space below
    // "file/DiskFree"; a folder that cannot be measured is never low. A measurement that fails
    // is logged with the path and errno once per change of its outcome.
    bool checkLoaclDiskFreespace(const QString& path);

signals:
    void showMessageRequest(QString volume);
    void stopRecordRequest(QString volume);
    void updateDiskSizeReq();

public slots:
    void doWork();
    void wmQuit();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    static bool measure(const QString& path, VolumeStats& stats);

    int m_timerId = 0;
};
