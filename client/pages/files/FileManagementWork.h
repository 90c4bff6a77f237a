#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "VNFileSearch.h"

class FileCopyWorker;
class QEvent;
class QThread;
class QTimer;
class WaitingDialog;
class devBase;
class vnGroupData;

// Runs the file-management page's searches, removals and copies on a worker thread of its
// own behind a modal waiting dialog, and saves one record file under another suffix by a
// conversion through the device facade of the file's channel. GUI thread only; the search,
// removal and copy calls return once their waiting dialog has closed.
class FileManagementWork : public QObject
{
    Q_OBJECT

public:
    // The posted event type of conversion progress texts.
    static constexpr int kConvertEventType = 1035;
    // A job whose worker (or conversion) has reported nothing for this long has failed.
    static constexpr int kSilenceLimitMs = 60000;
    // Replaces the silence limit of the jobs started from now on (tests shorten it); 0 or
    // less restores kSilenceLimitMs.
    static void setSilenceLimitMs(int ms);

    explicit FileManagementWork(QObject* parent = nullptr);
    ~FileManagementWork() override;

    void setSearchInType(bool searchIn);
    // The group whose direct children a conversion looks the file's channel up in.
    void setGroupData(vnGroupData* group);
    void setWaittingDlgPos(QPoint pos);

    void searchFileWorker(VNFileSearch search);
    void removeFileWorker(QStringList files, bool isRecord);
    // list: the chosen files followed by the target (a file for one, a folder for several).
    void copyFileWorker(QStringList list, bool isRecord);

    // Whether saving source as target changes the suffix (case-sensitive), i.e. converts.
    static bool needConver(const QString& source, const QString& target);
    // Starts a conversion; the reason it did not start, as the operator reads it, or empty.
    QString startConverVideo(const QString& source, const QString& target);
    void stopConverVideo(bool ok);
    // The channel tree id a file name starts with; 0 when the file is missing or has none.
    static quint64 getChannelIDByName(const QString& file);

    void startWaitting();
    void stopWaitting();

signals:
    void removeFileFinished();
    void removeFile(QStringList files, bool isRecord);
    void searchRequest(VNFileSearch search);
    void searchFinishedRequest(QStringList files);
    void addCopyFile(QString from, QString to);
    void addCopyFileToDir(QStringList files, QString folder);

public slots:
    void doCopyFinished(QStringList failed, QStringList kept);
    void doRemoveFinished(QStringList failed);
    void doSearchFinished(QStringList files);

protected:
    void customEvent(QEvent* event) override;

private:
    // Starts the worker thread; false (with a toast) when it cannot run.
    bool startThread();
    void stopThread();

    // Stops the running conversion's session, if any, and forgets it.
    void endConversion();
    // The same for a conversion that ends unfinished: its partial target goes too.
    void abandonConversion();
    // The running job reported nothing within the silence limit: it ends as failed.
    void jobSilent();
    // Closes the waiting dialog without waiting for the worker thread, which may be stuck.
    void closeWaitingDialog();

    enum class Job { None, Search, Remove, Copy, Convert };

    QThread* m_pThread = nullptr;
    FileCopyWorker* m_pWorker = nullptr;
    // Guarded: the dialog deletes itself when the operator closes it.
    QPointer<WaitingDialog> m_pWaitDlg;
    bool m_bRecordCopy = false;
    bool m_bSearchIn = false;
    QPoint m_waitPos;
    QString m_copyTarget;
    // Guarded: a logout deletes the facade while its conversion, which needs no device, runs
    // on; the conversion is then stopped through the vendor it was started with.
    QPointer<devBase> m_pConvertDev;
    unsigned m_convertVendor = 0;
    void* m_pConvertHandle = nullptr;
    QPointer<vnGroupData> m_pGroup;
    // The job behind the waiting dialog, the files it works on (for its failure toast), and
    // its silence watchdog, restarted by each report.
    Job m_job = Job::None;
    QStringList m_jobFiles;
    QTimer* m_pSilenceTimer = nullptr;
    // Worker jobs given up as silent whose results are still to come: those results are
    // dropped (the worker answers in order), and the thread is not waited for meanwhile.
    int m_abandonedResults = 0;
    static constexpr int kAbandonedWaitMs = 1000;
};
