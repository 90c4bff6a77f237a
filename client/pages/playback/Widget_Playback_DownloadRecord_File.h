#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>

#include "PlaybackRecordLists.h"
#include "Widget_DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class VNPBDownloadFileDelegate;
class VNPBDownloadFileModel;
class devBase;
class vnChannelData;
namespace Ui {
class Widget_Playback_DownloadRecord_File;
}

// Content of the dialog that copies whole record files of one playback window to a local
// folder: the operator checks files in the table, and Download fetches the checked ones
// strictly one after another, each through a download session by file of the channel's
// device. A row shows its progress while it downloads, 100 % once the device reports the
// file whole, and its path once the session closes. The states live in the window's record
// list (the page's timeline owns it). A queue timer starts the next waiting row; a row whose
// start is refused twice in a row, or for which no file name can be made, stays waiting and
// ends the run. A session that reports a refusal, a file it could not write or a transfer
// that died ends its row as failed with a toast, and the next row starts; the next run tries
// the failed rows again. A stop closes the session, whose unfinished file keeps its partial name, and
// puts the row back to waiting with no progress, so the next run fetches it again.
// GUI thread only.
class Widget_Playback_DownloadRecord_File : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int kStatusEvent = 1009;
    // Stop kinds: the device closed the session after a whole file, or the operator stopped.
    static constexpr int kStopCancelled = 2;
    static constexpr int kStopFinished = 3;
    static constexpr int kQueueIntervalMs = 500;
    // Refused starts in a row after which the run gives up.
    static constexpr int kRefusalsToGiveUp = 2;

    explicit Widget_Playback_DownloadRecord_File(QWidget* parent = nullptr);
    ~Widget_Playback_DownloadRecord_File() override;

    // The window's channel and record list (not owned); once, before the dialog is shown.
    void SetChannelInfo(vnChannelData* channel, QList<_recfile_info_t>* files);
    void Stop(int mode);
    void InitFreeDiskSize();

    // How a start of one file ended.
    enum class Start { Opened, Refused, NoFileName };
    // Opens the session for the device's file index, named from its start time.
    Start startDownload(int index, const QDateTime& start);

    VNPBDownloadFileModel* model() const { return m_model; }
    QTableView* tableView() const;
    QCheckBox* headerCheckBox() const { return m_headerBox; }
    QPushButton* downloadButton() const;
    QPushButton* stopButton() const;
    QPushButton* folderButton() const;
    QLineEdit* folderEdit() const;
    QLabel* titleLabel() const;
    QLabel* selectSizeLabel() const;
    QLabel* freeLabel() const;
    QLabel* freeSizeLabel() const;
    QString directory() const { return m_directory; }
    // A run is going on: the queue ticks until its last waiting row is done or it stops.
    bool isRunning() const { return m_timer.isActive(); }
    bool isDownloading() const { return m_downloading; }
    int currentRow() const { return m_currentRow; }
    QString currentFile() const { return m_currentFile; }

signals:
    void headerViewStateChange(int state);

public slots:
    void timeOut();
    void downloadFile();
    void stopDownload();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void updateSelectFileSizeRes(double mib);
    void selectCustomDirectory();

protected:
    void customEvent(QEvent* event) override;

private:
    void setupTable();
    void setIdle(bool idle);
    // Ends the open session with its row in `state` (finished or failed); the queue goes on
    // with the next waiting row, or the run ends.
    void endSession(int state);
    void closeSession(void* session, int state);
    void endRun();
    bool hasWaitingRow() const;
    void showSelectSize();

    Ui::Widget_Playback_DownloadRecord_File* ui;
    int m_currentRow = 0;
    int m_refusals = 0;
    quint64 m_freeMiB = 0;
    double m_checkedMiB = 0;
    bool m_downloading = false;
    // The open session's own id (its events carry it); ids are never reused.
    void* m_sessionUser = nullptr;
    // The open session reported its file whole: later progress does not move the row back.
    bool m_fileWhole = false;
    QString m_currentFile;
    QString m_directory;
    devBase* m_facade = nullptr;
    void* m_session = nullptr;
    vnChannelData* m_channel = nullptr;
    QList<_recfile_info_t>* m_files = nullptr;
    QTimer m_timer;
    QCheckBox* m_headerBox = nullptr;
    VNPBDownloadFileModel* m_model = nullptr;
    VNPBDownloadFileDelegate* m_delegate = nullptr;
};
