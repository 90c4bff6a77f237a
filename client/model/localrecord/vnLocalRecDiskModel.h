#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// One save path, or one of the general picture and video folders watched for low space
// (status 3, never shown or stored). Sizes in MiB.
struct SavePathInfo {
    QString Filepath;
    quint64 totalSize = 0;
    quint64 freeSize = 0;
    qint64 reservedSize = 0; // the folder is full when its free space is not above this
    QString retainSize;      // the reserve as shown, in GiB
    bool isSystemDisk = false;
    int status = 0;          // 0 not selected, 1 selected, 2 current, 3 watched folder
    int hasSpace = 0;
};

// One table row, made from a save path whose status is not 3.
struct SavePathRow {
    QString Filepath;
    quint64 totalSize = 0;
    quint64 freeSize = 0;
    qint64 reservedSize = 0;
    int isCurrent = 0;
    int checkState = 0; // Qt::Unchecked or Qt::Checked
    bool isSystemDisk = false;
    QString retainSize;
};

// The folders local recordings may be written into, stored in the settings array
// "LocalRecordSaveMng" and shown as an eight-column table. The disk rotation reads and changes
// the paths' statuses and sizes from its worker thread: every access to savePaths() and to the
// recording flag is made holding s_localSaveMutex. Lock order: a thread holding
// s_localSaveMutex may take the record model's mutex, never the reverse.
class vnLocalRecDiskModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static vnLocalRecDiskModel* getInstance();
    static QMutex s_localSaveMutex;

    // Folder of the default save path below the user's home folder.
    static QString defaultFolder();
    // Reserve of the default save path for a volume with free MiB free.
    static qint64 defaultReserve(quint64 free);
    // A stored path that may be used: absolute, of sane length, without quotes or "..".
    static bool isAcceptablePath(const QString& path);

    // The caller holds s_localSaveMutex.
    QList<SavePathInfo*>& savePaths() { return m_savePaths; }
    void setRecording(bool recording) { m_isRecording = recording; }
    // The current folder found when the paths were loaded.
    QString curPath() const { return m_curPath; }

    // Loads the stored paths and builds the rows again (construction, tests).
    void reload();

    // Replaces the path of a table row (stored only by SaveDiskChangeState); false for a row
    // that does not exist or a path that isAcceptablePath refuses.
    bool setRowPath(int row, const QString& path);

    void updataCheck();
    void analyseDataChange();
    void WriteSaveVideoPath();
    void SwitchPath();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void checkStateToHeaderView(int state);
    void UpdataFreesize();

public slots:
    void updateDiskSizeRsp();
    void onCheckStateChange(int state);
    // The caller holds s_localSaveMutex.
    void SaveDiskChangeState();
    void UpdataDiskFreesize();

private:
    explicit vnLocalRecDiskModel(QObject* parent = nullptr);
    ~vnLocalRecDiskModel() override;

    void InitSavePath();
    void initSaveVideoPath();
    void InitChecked();
    void clearPaths();

    QList<SavePathInfo*> m_savePaths;
    QList<SavePathRow*> m_rows;
    bool m_isRecording = false;
    QStringList m_headers;
    QString m_curPath;
    int m_curSavePathIndex = -1;
};
