#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class VNLocalRecordFileInfo;
class vnDiskWorkThreadWrap;

// Watches the save paths every 3,000 ms on a worker thread of its own: hands recording on to
// the next selected folder when the current one is full, deletes the oldest recordings when
// every selected folder is full and the overwrite setting allows it, deletes recordings past
// the retention, and reports low space of the general picture and video folders. Deletions
// touch only files inside a listed save path. diskPathChange("") means no folder is left.
class vnLocalDiskMng : public QObject
{
    Q_OBJECT
public:
    static vnLocalDiskMng* getInstance();
    // The worker; the main window stops it at shut-down.
    static vnDiskWorkThreadWrap* m_pThreadWrap;

    void initDiskMng();
    void scanDisk();

    // The caller holds vnLocalRecDiskModel::s_localSaveMutex.
    QString getRecrodDir();

    bool isEveryDirFull(QStringList& fullDrives);
    bool isNeedDelOldFile(QStringList& fullDrives);
    bool delOldVideoFile(QList<VNLocalRecordFileInfo*>& files, QList<quint64>& ids, QString& tableName);
    bool isCurSelDirFull();
    bool getNextDir(QString& dir);
    bool isNeedDelOutDateFile();
    // True when the file is gone; a file that stays is not counted as freed.
    bool delRecFile(VNLocalRecordFileInfo* file);
    void modifyVideoSavePathFlag(const QString& filePath);
    void delEmptyDir(QString filePath);

    // Free MiB of a folder's volume available to the operator; 0 when it cannot be measured.
    static quint64 folderFree(const QString& folder);

signals:
    void diskFullReq(QString path);
    void diskPathChange(QString path);

private:
    explicit vnLocalDiskMng(QObject* parent = nullptr);

    // Whether path lies inside a listed save path (the caller holds the save-path mutex).
    bool isInsideSavePath(const QString& path) const;
    // Whether the rotation may delete the file: inside a listed folder. Files it may not
    // touch are logged once.
    bool mayDelete(const VNLocalRecordFileInfo* file);

    QList<VNLocalRecordFileInfo*> m_fullOldFiles;
    QList<quint64> m_fullOldIds;
    QList<VNLocalRecordFileInfo*> m_outDateFiles;
    QList<quint64> m_outDateIds;
    QString m_fullOldTable;
    QString m_outDateTable;
    int m_scanCount = 0;
    // Rows outside every save path, logged once each.
    QSet<QString> m_loggedOutside;
    // Day tables some of whose files could not be removed: their rows go one by one, the
    // table stays.
    QSet<QString> m_tablesWithKeptRows;
    // Signals of a scan, sent once the save-path mutex is released.
    QStringList m_pendingPathChanges;
    QStringList m_pendingFullFolders;
    bool m_pendingFreeSizes = false;
};
