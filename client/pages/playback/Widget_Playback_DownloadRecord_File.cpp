/*
 * Downloads the checked recordings of one channel one after another, through a queue driven by a
 * timer. downloadFile checks the folder and the free space and starts the timer; a tick of timeOut
 * opens at most one session, for the first checked row still waiting. Status events then move that
 * row's progress until the session closes or fails, and a later tick takes the next row. Row
 * states are set through the table model and read back from the file list it shares with the
 * dialog, so SetChannelInfo must come first.
 */
#include "Widget_Playback_DownloadRecord_File.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <utility>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "DownloadStatus.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNFileDialog.h"
#include "VNLocalDiskInfo.h"
#include "VNPBDownloadFileDelegate.h"
#include "VNPBDownloadFileModel.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_Widget_Playback_DownloadRecord_File.h"
#include "vnChannelData.h"

namespace {

constexpr int kSelectText = 831;
constexpr int kFreeText = 988;
constexpr int kDownloadText = 833;
constexpr int kStopText = 834;
constexpr int kNothingCheckedText = 994;
constexpr int kAllDownloadedText = 995;
constexpr int kMissingFolderText = 1168;
constexpr int kNoRoomForFilesText = 1169;
// Room kept free beyond the checked files, MiB.
constexpr double kSpareMiB = 10;
// Sizes above this many MiB show in GiB.
constexpr double kSelectShownInGiBAboveMiB = 900;
constexpr quint64 kFreeShownInGiBFromMiB = 1001;
// The last column, the path of a finished download, takes the rest of the table's width.
const int kColumnWidths[] = {40, 140, 140, 80, 100};
constexpr int kHeaderHeightPx = 30;
// Must match the pattern that timeOut prints the start time with; otherwise the time does not
// parse and the start is refused.
const QString kStartFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Session ids of every dialog: a report of an earlier session is never taken for the open one.
std::atomic<quintptr> g_lastSessionUser{0};

} // namespace

// The order matters: setupTable needs the model and delegate, and creates the header box that is
// connected below. Model and delegate have no parent, so the destructor deletes them.
Widget_Playback_DownloadRecord_File::Widget_Playback_DownloadRecord_File(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_Playback_DownloadRecord_File)
{
    ui->setupUi(this);
    PlainText::labels({ui->m_pLabTitle});
    setMinimumSize(645, 630);
    m_model = new VNPBDownloadFileModel;
    m_delegate = new VNPBDownloadFileDelegate;
    ui->m_pLabSelect->setText(LoadStringFromID(kSelectText));
    ui->m_pLabFree->setText(LoadStringFromID(kFreeText));
    ui->m_pBtnDownload->setText(LoadStringFromID(kDownloadText));
    ui->m_pBtnStop->setText(LoadStringFromID(kStopText));
    setupTable();
    for (QPushButton* button : {ui->m_pBtnDownloadDir, ui->m_pBtnDownload, ui->m_pBtnStop}) {
        button->setObjectName(QStringLiteral("tablebtn"));
    }
    m_timer.setInterval(kQueueIntervalMs);
    setIdle(true);
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    m_directory = config != nullptr ? config->getRecordPath() : QString();
    ui->m_pLineEditDownload->setText(m_directory);
    InitFreeDiskSize();

    connect(&m_timer, &QTimer::timeout, this, &Widget_Playback_DownloadRecord_File::timeOut);
    connect(m_headerBox, &QCheckBox::clicked, this, &Widget_Playback_DownloadRecord_File::headerCheckBoxRsp);
    connect(ui->m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::stopDownload);
    connect(ui->m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::downloadFile);
    connect(m_model, &VNPBDownloadFileModel::checkStateToHeaderView, this,
            &Widget_Playback_DownloadRecord_File::tableItemChangedRsp);
    connect(this, &Widget_Playback_DownloadRecord_File::headerViewStateChange, m_model,
            &VNPBDownloadFileModel::headerViewStateToTable);
    connect(m_model, &VNPBDownloadFileModel::updateSelectFileSizeReq, this,
            &Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes);
    connect(ui->m_pBtnDownloadDir, &QPushButton::clicked, this,
            &Widget_Playback_DownloadRecord_File::selectCustomDirectory);
}

// Stop comes first because it still uses the model and the labels. The view lets go of the model
// and delegate before they are deleted, and ui goes last since the view is reached through it.
Widget_Playback_DownloadRecord_File::~Widget_Playback_DownloadRecord_File()
{
    if (m_downloading) {
        Stop(kStopCancelled);
    }
    ui->tableWiew->setModel(nullptr);
    ui->tableWiew->setItemDelegate(nullptr);
    delete m_model;
    delete m_delegate;
    Model_ServiceLocator::setPlaybackVideoPath(QString());
    delete ui;
}

void Widget_Playback_DownloadRecord_File::setupTable()
{
    QTableView* table = ui->tableWiew;
    table->setModel(m_model);
    table->setItemDelegate(m_delegate);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(kHeaderHeightPx);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setShowGrid(true);
    for (int column = 0; column < int(sizeof kColumnWidths / sizeof kColumnWidths[0]); ++column) {
        table->setColumnWidth(column, kColumnWidths[column]);
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QWidget* corner = table->horizontalHeader()->childAt(0, 0);
    m_headerBox = new QCheckBox(corner != nullptr ? corner : table->horizontalHeader());
    // Three states let the box show that only some rows are checked; headerCheckBoxRsp turns a
    // click into one of the other two.
    m_headerBox->setTristate(true);
    m_headerBox->setCheckState(Qt::Unchecked);
    m_headerBox->move(6, 6);
    m_headerBox->setMinimumSize(20, 20);
}

// Keeps pointers to the channel and the list and owns neither, so both must outlive their use
// here. Without a device m_facade is null and startDownload refuses.
void Widget_Playback_DownloadRecord_File::SetChannelInfo(vnChannelData* channel, QList<_recfile_info_t>* files)
{
    m_channel = channel;
    m_files = files;
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    m_facade = device != nullptr ? device->m_dev : nullptr;
    m_model->setRecfileInfo(files);
    ui->m_pLabTitle->setText(channel != nullptr ? channel->itemName() : QString());
}

// A figure of 0 hides both labels and also makes downloadFile refuse, since 0 cannot exceed the
// spare room. G values are whole and rounded down: 5000 shows as 04G.
void Widget_Playback_DownloadRecord_File::InitFreeDiskSize()
{
    m_freeMiB = VNLocalDiskInfo::instance()->getDiskFreeSpace(m_directory);
    if (m_freeMiB == 0) {
        ui->m_pLabFree->hide();
        ui->m_pLabFreeSize->hide();
        return;
    }
    const auto free = static_cast<unsigned long long>(m_freeMiB);
    ui->m_pLabFreeSize->setText(m_freeMiB < kFreeShownInGiBFromMiB ? QString::asprintf("%02lluM", free)
                                                                    : QString::asprintf("%02lluG", free / 1024));
    ui->m_pLabFree->show();
    ui->m_pLabFreeSize->show();
}

// A click on a three-state box steps from unchecked to partly checked, which is raised to checked
// here, so the user sees two states. The slot is connected to clicked, which setCheckState does
// not emit, so it does not call itself.
void Widget_Playback_DownloadRecord_File::headerCheckBoxRsp()
{
    Qt::CheckState state = m_headerBox->checkState();
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_headerBox->setCheckState(state);
    }
    emit headerViewStateChange(int(state));
}

// The opposite direction of headerCheckBoxRsp: the rows have changed and the box follows, with its
// signals blocked for the inner scope only.
void Widget_Playback_DownloadRecord_File::tableItemChangedRsp(int state)
{
    {
        const QSignalBlocker blocker(m_headerBox);
        m_headerBox->setCheckState(state == VNPBDownloadFileModel::kHeaderNone  ? Qt::Unchecked
                                   : state == VNPBDownloadFileModel::kHeaderAll ? Qt::Checked
                                                                                : Qt::PartiallyChecked);
    }
    m_checkedMiB = m_model->checkedSizeMiB();
    showSelectSize();
}

void Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes(double mib)
{
    m_checkedMiB = mib;
    showSelectSize();
}

// Above 900 the size is divided by 1024: 900 shows as 900.00M, 950 as 0.93G.
void Widget_Playback_DownloadRecord_File::showSelectSize()
{
    ui->m_pLabSelectSize->setText(m_checkedMiB > kSelectShownInGiBAboveMiB
                                      ? QString::asprintf("%0.2fG", m_checkedMiB / 1024)
                                      : QString::asprintf("%0.2fM", m_checkedMiB));
}

void Widget_Playback_DownloadRecord_File::setIdle(bool idle)
{
    ui->m_pBtnStop->setEnabled(!idle);
    ui->m_pBtnDownload->setEnabled(idle);
    ui->m_pBtnDownloadDir->setEnabled(idle);
    ui->m_pLineEditDownload->setEnabled(idle);
}

// Only starts the queue; the first session opens at the first tick. Each refusal returns before
// setIdle, so the dialog stays ready for another try.
void Widget_Playback_DownloadRecord_File::downloadFile()
{
    if (m_model->getChkFileLs().isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNothingCheckedText);
        return;
    }
    if (m_model->IsDownloadCompleted()) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kAllDownloadedText);
        return;
    }
    const QString refusal = FileSearch::existingFolderRefusal(m_directory);
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        return;
    }
    if (!QFileInfo(m_directory).isDir()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kMissingFolderText);
        return;
    }
    // Measured again: the volume may have filled since the dialog opened.
    InitFreeDiskSize();
    m_checkedMiB = m_model->checkedSizeMiB();
    if (!(double(m_freeMiB) > m_checkedMiB + kSpareMiB)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoRoomForFilesText);
        return;
    }
    Model_ServiceLocator::setPlaybackVideoPath(m_directory);
    // A file that failed in an earlier run is tried again.
    for (int row : m_model->getChkFileLs()) {
        // timeOut starts only waiting rows, so without this reset a failed one would not be picked
        // again. Row numbers come from the model and are checked against the list before use.
        if (m_files != nullptr && row >= 0 && row < m_files->size() &&
            m_files->at(row).nDownloadState == VNPBDownloadFileModel::kStateFailed) {
            m_model->updateDownloadState(row, 0, VNPBDownloadFileModel::kStateWaiting);
        }
    }
    setIdle(false);
    m_refusals = 0;
    m_timer.start();
}

// Looks at checked rows only: a waiting row that is unchecked does not keep the run going.
bool Widget_Playback_DownloadRecord_File::hasWaitingRow() const
{
    for (int row : m_model->getChkFileLs()) {
        if (m_files != nullptr && row >= 0 && row < m_files->size() &&
            m_files->at(row).nDownloadState == VNPBDownloadFileModel::kStateWaiting) {
            return true;
        }
    }
    return false;
}

// A tick does nothing while a session is open or after the run has ended. A row can still be in
// the waiting state after its session has opened, so the first test is what keeps it from being
// opened twice.
void Widget_Playback_DownloadRecord_File::timeOut()
{
    if (m_downloading || !m_timer.isActive()) {
        return;
    }
    for (int row : m_model->getChkFileLs()) {
        if (m_files == nullptr || row < 0 || row >= m_files->size() ||
            m_files->at(row).nDownloadState != VNPBDownloadFileModel::kStateWaiting) {
            continue;
        }
        const _recfile_info_t& file = m_files->at(row);
        const DateTime& b = file.fileInfo.begin;
        // Printing the fields and parsing them back exposes impossible ones: month 0 gives an
        // invalid time, which counts as a refusal and never reaches the device.
        const QDateTime start = QDateTime::fromString(
            QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", b.year, b.month, b.day, b.hour, b.minute, b.second),
            kStartFormat);
        m_currentRow = row;
        const Start result = start.isValid() ? startDownload(file.nFileIndex, start) : Start::Refused;
        if (result == Start::Opened) {
            m_refusals = 0;
        } else if (result == Start::NoFileName || ++m_refusals >= kRefusalsToGiveUp) {
            // Retrying cannot help: the file stays waiting for a later run.
            m_model->updateDownloadState(row, 0, VNPBDownloadFileModel::kStateWaiting);
            endRun();
        }
        // One start a tick: a refused row is tried again before the rows after it.
        return;
    }
    endRun();
}

// A refusal leaves m_downloading false, which lets a later tick try again. The session's id and
// file name are stored only once the device has returned a handle.
Widget_Playback_DownloadRecord_File::Start Widget_Playback_DownloadRecord_File::startDownload(int index,
                                                                                            const QDateTime& start)
{
    if (m_facade == nullptr) {
        return Start::Refused;
    }
    const QString file = FileSearch::getRecordFileName(start, m_channel, FileSearch::DownloadRecord, false);
    // The device must not be asked to write a file without a name.
    if (file.isEmpty()) {
        return Start::NoFileName;
    }
    const QJsonObject request{{QStringLiteral("index"), index}, {QStringLiteral("file name"), file}};
    // Must stay alive through the start call, which gets a raw pointer into it.
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // A number that grows with each start, not an address, so it must not be dereferenced. The
    // first is 1, which differs from the null that marks no session.
    void* user = reinterpret_cast<void*>(++g_lastSessionUser);
    m_session = m_facade->startDownloadByFile(makeStreamParams(this, user, text.constData()));
    m_downloading = m_session != nullptr;
    if (!m_downloading) {
        return Start::Refused;
    }
    m_sessionUser = user;
    m_fileWhole = false;
    m_currentFile = file;
    return Start::Opened;
}

void Widget_Playback_DownloadRecord_File::customEvent(QEvent* event)
{
    if (int(event->type()) != kStatusEvent) {
        return;
    }
    auto* status = static_cast<QDevDataEvent*>(event);
    // Reports of a session that has ended, or of none, are late and change nothing.
    if (!m_downloading || status->user() != m_sessionUser || status->data() == nullptr) {
        return;
    }
    const QJsonObject report = QJsonDocument::fromJson(QByteArray(status->data())).object();
    if (!report.contains(QStringLiteral("status"))) {
        return;
    }
    const QString text = report.value(QStringLiteral("status")).toString();
    if (text == QLatin1String("download percent")) {
        const QJsonValue value = report.value(QStringLiteral("percent"));
        // A report without a percentage counts as 0, while a value that is not a number becomes -1
        // and fails the range test.
        const double percent = value.isUndefined() ? 0 : value.toDouble(-1);
        // A percentage out of range is not believed; nor is progress after the file was whole.
        if (!m_fileWhole && percent >= 0 && percent <= 100) {
            m_model->updateDownloadState(m_currentRow, int(percent), VNPBDownloadFileModel::kStateDownloading);
        }
    } else if (text == QLatin1String("download ok")) {
        // The file is complete but the session is still open: the row stays in the downloading
        // state at 100 until the close report, and a late percentage cannot pull it back.
        m_fileWhole = true;
        m_model->updateDownloadState(m_currentRow, 100, VNPBDownloadFileModel::kStateDownloading);
    } else if (text == QLatin1String("download close")) {
        Stop(kStopFinished);
    } else if (DownloadStatus::isFailure(text)) {
        // The session sends nothing more: its row fails and the queue goes on.
        const QString from = m_model->index(m_currentRow, VNPBDownloadFileModel::kColumnBegin).data().toString();
        // The start time is read before this call, because ending the last session resets
        // m_currentRow to 0 and the toast would then name another row.
        endSession(VNPBDownloadFileModel::kStateFailed);
        *Msg() << ToastKind::Failure << DownloadStatus::failureText(text, from);
    }
}

// Finished lets the queue go on; any other mode puts the row back to waiting and ends the run. The
// session fields are cleared first, so a report handled during the calls below finds no open
// session.
void Widget_Playback_DownloadRecord_File::Stop(int mode)
{
    void* session = std::exchange(m_session, nullptr);
    const bool wasDownloading = std::exchange(m_downloading, false);
    m_sessionUser = nullptr;
    if (mode == kStopFinished) {
        if (!wasDownloading) {
            return;
        }
        // Done before closeSession, which may end the run and so clear both m_currentRow and
        // m_currentFile.
        m_model->updateDownloadFilePath(m_currentRow, m_currentFile);
        closeSession(session, VNPBDownloadFileModel::kStateFinished);
        return;
    }
    // The session's unfinished file keeps its partial name; the row is fetched again next run.
    if (wasDownloading) {
        m_model->updateDownloadState(m_currentRow, 0, VNPBDownloadFileModel::kStateWaiting);
    }
    if (m_facade != nullptr && session != nullptr) {
        m_facade->stopDownload(session);
    }
    endRun();
    InitFreeDiskSize();
}

void Widget_Playback_DownloadRecord_File::endSession(int state)
{
    void* session = std::exchange(m_session, nullptr);
    m_downloading = false;
    m_sessionUser = nullptr;
    closeSession(session, state);
}

// The state is set before hasWaitingRow is asked: a session that ended without a progress report
// would otherwise leave its row waiting, to be downloaded again. If other rows wait, the timer
// keeps running and its next tick goes on.
void Widget_Playback_DownloadRecord_File::closeSession(void* session, int state)
{
    m_model->updateDownloadState(m_currentRow, 0, state);
    if (m_facade != nullptr && session != nullptr) {
        m_facade->stopDownload(session);
    }
    if (!hasWaitingRow()) {
        endRun();
    }
    InitFreeDiskSize();
}

// Row 0 is also a real row, so m_downloading and not m_currentRow tells whether a file is in
// progress.
void Widget_Playback_DownloadRecord_File::endRun()
{
    m_timer.stop();
    m_currentRow = 0;
    m_currentFile.clear();
    setIdle(true);
}

void Widget_Playback_DownloadRecord_File::stopDownload()
{
    Stop(kStopCancelled);
}

void Widget_Playback_DownloadRecord_File::selectCustomDirectory()
{
    const QString chosen = VNFileDialog::chooseFolder(window(), m_directory);
    if (chosen.isEmpty()) {
        return;
    }
    m_directory = chosen;
    ui->m_pLineEditDownload->setText(m_directory);
    InitFreeDiskSize();
}

// This and the accessors below return widgets that belong to the dialog: callers must not delete
// them or use them after it is gone.
QTableView* Widget_Playback_DownloadRecord_File::tableView() const
{
    return ui->tableWiew;
}

QPushButton* Widget_Playback_DownloadRecord_File::downloadButton() const
{
    return ui->m_pBtnDownload;
}

QPushButton* Widget_Playback_DownloadRecord_File::stopButton() const
{
    return ui->m_pBtnStop;
}

QPushButton* Widget_Playback_DownloadRecord_File::folderButton() const
{
    return ui->m_pBtnDownloadDir;
}

QLineEdit* Widget_Playback_DownloadRecord_File::folderEdit() const
{
    return ui->m_pLineEditDownload;
}

QLabel* Widget_Playback_DownloadRecord_File::titleLabel() const
{
    return ui->m_pLabTitle;
}

QLabel* Widget_Playback_DownloadRecord_File::selectSizeLabel() const
{
    return ui->m_pLabSelectSize;
}

// Hidden together with freeSizeLabel when the measured free space is 0.
QLabel* Widget_Playback_DownloadRecord_File::freeLabel() const
{
    return ui->m_pLabFree;
}

QLabel* Widget_Playback_DownloadRecord_File::freeSizeLabel() const
{
    return ui->m_pLabFreeSize;
}
