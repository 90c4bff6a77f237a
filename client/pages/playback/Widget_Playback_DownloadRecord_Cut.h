#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

#include "PlaybackRecordLists.h"
#include "Widget_DialogBase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class devBase;

// Downloads one time slice of up to four playback windows, one session by time per checked
// window, all at once. Each session's progress moves its window's bar; the dialog finishes when
// every started session has reported its close or failed. A session that reports a refusal, a
// file it could not write or a transfer that died is stopped at once: its window's bar reads
// as failed and a toast says so. Stopping or destroying the dialog stops every
// running session. GUI thread only.
class Widget_Playback_DownloadRecord_Cut : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int kStatusEvent = 1010;
    static constexpr int kWindows = 4;
    // Stop kinds.
    static constexpr int kStopCancelled = 2;
    static constexpr int kStopFinished = 3;

    explicit Widget_Playback_DownloadRecord_Cut(QWidget* parent = nullptr);
    ~Widget_Playback_DownloadRecord_Cut() override;

    void SetCutInfo(VNDownload_Cut& cut);
    // Shows the slices' groups, times and the estimated size; once, after the slices are set.
    void InitDownloadWnd();
    void Stop(int kind);
    void InitFreeDiskSize();
    void InitDownloadTimeAndSize(VNDownload_Cut cut, double sizeMB);
    // MB of the files that the span from begin to end covers, by each file's share.
    static double getSelectFileSize(QList<_recfile_info_t>* files, QDateTime begin, QDateTime end);
    bool IsDiskSizeSufficient() const;
    void SetBtnPathEnable(bool enable);

    const QVector<VNDownload_Cut>& cuts() const { return m_cuts; }
    int runningSessions() const { return m_sessions.size(); }
    QString directory() const { return m_directory; }
    // Files of the started downloads, in start order.
    QStringList fileNames() const { return m_fileNames; }
    QGroupBox* groupBox(int i) const { return m_groups[i]; }
    QProgressBar* progressBar(int i) const { return m_bars[i]; }
    QPushButton* pathButton(int i) const { return m_pathButtons[i]; }
    QPushButton* downloadButton() const { return m_pBtnDownload; }
    QPushButton* stopButton() const { return m_pBtnStop; }
    QLabel* selectSizeLabel() const { return m_pLabSelectSize; }
    QLabel* freeSizeLabel() const { return m_pLabFreeSize; }

public slots:
    void downloadFile();
    void stopDownload();
    void selectCustomDirectory();
    void openDownloadFilePath();

protected:
    void customEvent(QEvent* event) override;

private:
    // The session's own data: the dialog and the session's window.
    struct SessionUser {
        Widget_Playback_DownloadRecord_Cut* dialog;
        qint64 window;
    };
    struct Session {
        devBase* facade;
        void* handle;
        SessionUser* user;
        QString fileName;
        // The session reported its close or a failure: later reports of it change nothing.
        bool over = false;
        bool failed = false;
    };

    void InitWindows();
    void setEditable(bool editable);
    void setBars(int value);
    void failSession(int session, const QString& status);
    int sessionOf(void* user) const;

    QVector<VNDownload_Cut> m_cuts;
    double m_selectedMB = 0;
    quint64 m_freeMB = 0;
    QString m_directory;
    QVector<Session> m_sessions;
    QStringList m_fileNames;
    // Window of each started download, parallel to m_fileNames.
    QVector<int> m_fileWindows;
    quint64 m_closedCount = 0;
    QGroupBox* m_groups[kWindows] = {};
    QProgressBar* m_bars[kWindows] = {};
    QPushButton* m_pathButtons[kWindows] = {};
    QLabel* m_pLabStartTime = nullptr;
    QLabel* m_pLabEndTime = nullptr;
    QLabel* m_pLabSelectSize = nullptr;
    QLabel* m_pLabFree = nullptr;
    QLabel* m_pLabFreeSize = nullptr;
    QLineEdit* m_pLineEditDownload = nullptr;
    QPushButton* m_pBtnDownloadDir = nullptr;
    QPushButton* m_pBtnDownload = nullptr;
    QPushButton* m_pBtnStop = nullptr;
};
