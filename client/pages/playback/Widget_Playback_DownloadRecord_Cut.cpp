/*
 * Estimates the size of the cut slices and downloads them side by side over device sessions. The
 * cuts are set first, then InitDownloadWnd shows their groups and sums the estimate that the disk
 * check needs. downloadFile opens the sessions and locks the controls; after that, status events
 * move the bars, and customEvent finds the session of each by its user pointer. Closes and
 * failures raise one shared count, and when it equals the number of started sessions, Stop
 * releases them and unlocks the dialog.
 */
#include "Widget_Playback_DownloadRecord_Cut.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "DownloadStatus.h"
#include "FileRevealer.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNFileDialog.h"
#include "VNLocalDiskInfo.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnChannelData.h"

namespace {

constexpr int kNoWindowText = 1180;
constexpr int kNoDirectoryText = 1168;
constexpr int kNoSpaceText = 1169;
constexpr int kOneWindowTitleText = 314;
constexpr int kFailedText = 1452;
// Room kept free beyond the estimate.
constexpr double kSpareMB = 10;
// Used for the labels and also for the begin and end times in the download request, so a change
// here changes what the device receives.
const QString kCutTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString cutTimeText(const DateTime& t)
{
    return Model_ServiceLocator::getQDateTime(t).toString(kCutTimeFormat);
}

QLabel* cutLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* cutButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Builds the rows with one running number: the last widget of a row is added with row++.
// InitWindows comes last because it uses the widgets made here.
Widget_Playback_DownloadRecord_Cut::Widget_Playback_DownloadRecord_Cut(QWidget* parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_DownloadRecord_Cut"));
    resize(450, 400);
    setMinimumSize(450, 300);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(6, 6, 6, 6);
    int row = 0;
    grid->addWidget(cutLabel(QStringLiteral("m_pLabStart"), LoadStringFromID(829), this), row, 0);
    m_pLabStartTime = cutLabel(QStringLiteral("m_pLabStartTime"), QString(), this);
    grid->addWidget(m_pLabStartTime, row++, 1, 1, 2);
    grid->addWidget(cutLabel(QStringLiteral("m_pLabEnd"), LoadStringFromID(830), this), row, 0);
    m_pLabEndTime = cutLabel(QStringLiteral("m_pLabEndTime"), QString(), this);
    grid->addWidget(m_pLabEndTime, row++, 1, 1, 2);
    for (int i = 0; i < kWindows; ++i) {
        auto* group = new QGroupBox(QStringLiteral("Window%1").arg(i + 1), this);
        group->setObjectName(QStringLiteral("groupBox_%1").arg(i + 1));
        group->setCheckable(true);
        auto* bar = new QProgressBar(group);
        bar->setObjectName(QStringLiteral("progressBar_%1").arg(i + 1));
        bar->setRange(0, 100);
        bar->setMaximumHeight(20);
        auto* reveal = cutButton(QStringLiteral("pushButton_%1").arg(i + 1), QStringLiteral("..."), group);
        reveal->setMaximumSize(25, 20);
        auto* line = new QHBoxLayout(group);
        line->addWidget(bar);
        line->addWidget(reveal);
        grid->addWidget(group, row++, 0, 1, 3);
        m_groups[i] = group;
        m_bars[i] = bar;
        m_pathButtons[i] = reveal;
    }
    grid->addWidget(cutLabel(QStringLiteral("m_pLabSelect"), LoadStringFromID(831), this), row, 0);
    m_pLabSelectSize = cutLabel(QStringLiteral("m_pLabSelectSize"), QStringLiteral("0M"), this);
    grid->addWidget(m_pLabSelectSize, row++, 1, 1, 2);
    m_pLabFree = cutLabel(QStringLiteral("m_pLabFree"), LoadStringFromID(988), this);
    grid->addWidget(m_pLabFree, row, 0);
    m_pLabFreeSize = cutLabel(QStringLiteral("m_pLabFreeSize"), QString(), this);
    grid->addWidget(m_pLabFreeSize, row++, 1, 1, 2);
    grid->addWidget(cutLabel(QStringLiteral("m_pLabDownload"), QStringLiteral("Download directory:"), this), row, 0);
    m_pLineEditDownload = new QLineEdit(this);
    m_pLineEditDownload->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_pLineEditDownload->setReadOnly(true);
    grid->addWidget(m_pLineEditDownload, row, 1);
    m_pBtnDownloadDir = cutButton(QStringLiteral("m_pBtnDownloadDir"), QStringLiteral("..."), this);
    m_pBtnDownloadDir->setFixedSize(50, 25);
    grid->addWidget(m_pBtnDownloadDir, row++, 2);
    auto* buttons = new QHBoxLayout;
    m_pBtnDownload = cutButton(QStringLiteral("m_pBtnDownload"), LoadStringFromID(833), this);
    m_pBtnStop = cutButton(QStringLiteral("m_pBtnStop"), LoadStringFromID(834), this);
    for (QPushButton* button : {m_pBtnDownload, m_pBtnStop}) {
        button->setMinimumSize(75, 25);
    }
    buttons->addStretch();
    buttons->addWidget(m_pBtnDownload);
    buttons->addWidget(m_pBtnStop);
    grid->addLayout(buttons, row, 0, 1, 3);
    InitWindows();
}

// Sessions were started with this dialog's address, so they are stopped before it goes. The bars
// that Stop resets still exist, as child widgets are deleted later by the base class.
Widget_Playback_DownloadRecord_Cut::~Widget_Playback_DownloadRecord_Cut()
{
    if (!m_sessions.isEmpty()) {
        Stop(kStopCancelled);
    }
    Model_ServiceLocator::setPlaybackVideoPath(QString());
}

// Runs once: a second call would connect the buttons again, and one click would run its slot
// twice. The groups start hidden but checked, so a window shown later takes part unless the user
// unchecks it.
void Widget_Playback_DownloadRecord_Cut::InitWindows()
{
    m_cuts.clear();
    m_sessions.clear();
    for (int i = 0; i < kWindows; ++i) {
        m_groups[i]->hide();
        m_groups[i]->setChecked(true);
        m_bars[i]->setValue(0);
        m_pathButtons[i]->setObjectName(QStringLiteral("tablebtn"));
        m_pathButtons[i]->setEnabled(false);
        connect(m_pathButtons[i], &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::openDownloadFilePath);
    }
    m_pBtnStop->setEnabled(false);
    m_pBtnDownload->setEnabled(true);
    for (QPushButton* button : {m_pBtnStop, m_pBtnDownload, m_pBtnDownloadDir}) {
        button->setObjectName(QStringLiteral("tablebtn"));
    }
    connect(m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::stopDownload);
    connect(m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::downloadFile);
    connect(m_pBtnDownloadDir, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::selectCustomDirectory);
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    m_directory = config != nullptr ? config->getRecordPath() : QString();
    m_pLineEditDownload->setText(m_directory);
    InitFreeDiskSize();
}

// Stores a copy, but its channel and file list remain pointers to the caller's data, which must
// live for as long as downloads can be started.
void Widget_Playback_DownloadRecord_Cut::SetCutInfo(VNDownload_Cut& cut)
{
    m_cuts.append(cut);
}

// A result of 0 hides both labels, and IsDiskSizeSufficient then refuses as well. Up to 1000 the
// figure is shown in M, such as 05M for 5; above that it is divided by 1024, so 1500 reads 1.46G.
void Widget_Playback_DownloadRecord_Cut::InitFreeDiskSize()
{
    m_freeMB = VNLocalDiskInfo::instance()->getDiskFreeSpace(m_directory);
    if (m_freeMB == 0) {
        m_pLabFree->hide();
        m_pLabFreeSize->hide();
        return;
    }
    m_pLabFreeSize->setText(m_freeMB <= 1000 ? QString::asprintf("%02lluM", static_cast<unsigned long long>(m_freeMB))
                                             : QString::asprintf("%0.2fG", double(m_freeMB) / 1024));
    m_pLabFree->show();
    m_pLabFreeSize->show();
}

// Several cuts keep their own slots and their sizes are added up, while the times shown are those
// of the first. A single cut moves to slot 0, whichever window it came from.
void Widget_Playback_DownloadRecord_Cut::InitDownloadWnd()
{
    m_selectedMB = 0;
    if (m_cuts.size() > 1) {
        for (const VNDownload_Cut& cut : qAsConst(m_cuts)) {
            if (cut.nWndIndex < 0 || cut.nWndIndex >= kWindows) {
                continue;
            }
            m_groups[cut.nWndIndex]->show();
            m_selectedMB += getSelectFileSize(cut.pRecFiles, Model_ServiceLocator::getQDateTime(cut.startTime),
                                              Model_ServiceLocator::getQDateTime(cut.endTime));
        }
        InitDownloadTimeAndSize(m_cuts.first(), m_selectedMB);
    } else if (m_cuts.size() == 1) {
        VNDownload_Cut& cut = m_cuts.first();
        m_groups[0]->show();
        // The title must be set before the index is overwritten: a cut with index 2 is titled with
        // 3 and then takes slot 0, where downloadFile finds its group.
        m_groups[0]->setTitle(LoadStringFromID(kOneWindowTitleText).arg(cut.nWndIndex + 1));
        cut.nWndIndex = 0;
        m_selectedMB = getSelectFileSize(cut.pRecFiles, Model_ServiceLocator::getQDateTime(cut.startTime),
                                         Model_ServiceLocator::getQDateTime(cut.endTime));
        InitDownloadTimeAndSize(cut, m_selectedMB);
    }
}

void Widget_Playback_DownloadRecord_Cut::InitDownloadTimeAndSize(VNDownload_Cut cut, double sizeMB)
{
    m_pLabStartTime->setText(cutTimeText(cut.startTime));
    m_pLabEndTime->setText(cutTimeText(cut.endTime));
    m_pLabSelectSize->setText(sizeMB > 1000 ? QString::asprintf("%0.2fG", sizeMB / 1024)
                                            : QString::asprintf("%0.2fM", sizeMB));
}

// Treats a file's bytes as spread evenly over its time and adds the share inside the slice. For
// 600 MB from 10:00 to 11:00, a slice from 10:45 to 11:30 covers 900 of 3600 seconds, 150 MB; one
// from 09:30 to 10:20 gives 200 MB, one from 10:15 to 10:45 gives 300 MB, and one from 09:00 to
// 12:00 takes the file whole.
double Widget_Playback_DownloadRecord_Cut::getSelectFileSize(QList<_recfile_info_t>* files, QDateTime sb, QDateTime se)
{
    if (files == nullptr) {
        return 0;
    }
    quint64 total = 0;
    for (const _recfile_info_t& rec : qAsConst(*files)) {
        const QDateTime fb = Model_ServiceLocator::getQDateTime(rec.fileInfo.begin);
        const QDateTime fe = Model_ServiceLocator::getQDateTime(rec.fileInfo.end);
        const double size = double(rec.fileInfo.size);
        const double length = double(fb.secsTo(fe));
        if (se < fb || fe < sb) {
            continue;
        }
        // A file of no length is taken whole rather than divided by zero.
        if (length <= 0) {
            total += quint64(size);
        } else if (fb < sb && !(se < fe)) {
            total += quint64(size * double(sb.secsTo(fe)) / length);
        } else if (sb < fb && se < fe) {
            total += quint64(size * double(fb.secsTo(se)) / length);
        } else if (fb < sb && se < fe) {
            total += quint64(size * double(sb.secsTo(se)) / length);
        } else {
            total += quint64(size);
        }
    }
    return double(total) / double(1 << 20);
}

// The comparison is strict and m_freeMB is a whole number: an estimate of 500 needs 511 free,
// while 510 is refused.
bool Widget_Playback_DownloadRecord_Cut::IsDiskSizeSufficient() const
{
    return double(m_freeMB) > m_selectedMB + kSpareMB;
}

void Widget_Playback_DownloadRecord_Cut::SetBtnPathEnable(bool enable)
{
    for (QPushButton* button : m_pathButtons) {
        button->setEnabled(enable);
    }
}

// Disabling a group also disables its bar and path button. A path button that was disabled by
// itself stays so when the group is enabled again.
void Widget_Playback_DownloadRecord_Cut::setEditable(bool editable)
{
    m_pBtnStop->setEnabled(!editable);
    m_pBtnDownload->setEnabled(editable);
    m_pBtnDownloadDir->setEnabled(editable);
    m_pLineEditDownload->setEnabled(editable);
    for (QGroupBox* group : m_groups) {
        group->setEnabled(editable);
    }
}

// The format is reset too, because failSession replaces it with the failure text, which would
// otherwise remain in the next run.
void Widget_Playback_DownloadRecord_Cut::setBars(int value)
{
    for (QProgressBar* bar : m_bars) {
        bar->resetFormat();
        bar->setValue(value);
    }
}

// The checks come before the controls are locked, so a refusal leaves the dialog ready for another
// try. After them, a cut that cannot start is skipped without holding back the others.
void Widget_Playback_DownloadRecord_Cut::downloadFile()
{
    setBars(0);
    int chosen = 0;
    for (QGroupBox* group : m_groups) {
        // isHidden tells whether the group itself was hidden, not whether it is on screen, so
        // slots that InitDownloadWnd did not show are left out although they are checked.
        if (group->isChecked() && !group->isHidden()) {
            ++chosen;
        }
    }
    if (chosen == 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoWindowText);
        return;
    }
    const QString refusal = FileSearch::existingFolderRefusal(m_directory);
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        return;
    }
    if (!QFileInfo(m_directory).isDir()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoDirectoryText);
        return;
    }
    if (!IsDiskSizeSufficient()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNoSpaceText);
        return;
    }
    Model_ServiceLocator::setPlaybackVideoPath(m_directory);
    setEditable(false);
    m_sessions.clear();
    // Names and windows are dropped here and not in Stop, since the path buttons still need them
    // after a run has finished.
    m_fileNames.clear();
    m_fileWindows.clear();
    m_closedCount = 0;
    for (const VNDownload_Cut& cut : qAsConst(m_cuts)) {
        DeviceIteminfo* device = cut.pChannel != nullptr ? cut.pChannel->getDevice() : nullptr;
        devBase* facade = device != nullptr ? device->m_dev : nullptr;
        if (facade == nullptr || cut.nWndIndex < 0 || cut.nWndIndex >= kWindows ||
            m_groups[cut.nWndIndex]->isHidden() || !m_groups[cut.nWndIndex]->isChecked() || cut.pRecFiles == nullptr ||
            cut.pRecFiles->isEmpty()) {
            continue;
        }
        const QString fileName = FileSearch::getRecordFileName(Model_ServiceLocator::getQDateTime(cut.startTime),
                                                               cut.pChannel, FileSearch::DownloadRecord, false);
        // Without a file name the device would be asked to write nowhere.
        if (fileName.isEmpty()) {
            continue;
        }
        // The list is not empty, as tested above. Its first file gives the index and record type
        // for the whole slice.
        const _recfile_info_t& first = cut.pRecFiles->first();
        const QJsonObject request{
            {QStringLiteral("index"), first.nFileIndex},
            {QStringLiteral("max single file size"), Model_ServiceLocator::getVideoMaxSize()},
            {QStringLiteral("file name"), fileName},
            {QStringLiteral("end time"), cutTimeText(cut.endTime)},
            {QStringLiteral("begin time"), cutTimeText(cut.startTime)},
            {QStringLiteral("streamtype"), cut.nStream},
            {QStringLiteral("type"), qint64(first.fileInfo.recordType)},
        };
        // Kept in a variable because makeStreamParams gets only a raw pointer into it; the bytes
        // must last until the start call returns.
        const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
        // Its address identifies the session in later reports. The dialog owns it: it is deleted
        // below if the start fails, otherwise by Stop.
        auto* user = new SessionUser{this, cut.nWndIndex};
        void* handle = facade->startDownloadByTime(makeStreamParams(this, user, text.constData()));
        if (handle == nullptr) {
            delete user;
            continue;
        }
        // The three lists grow together, and only for sessions that really started, so the size of
        // m_sessions is the number of endings to wait for.
        m_sessions.append(Session{facade, handle, user, fileName});
        m_fileNames.append(fileName);
        m_fileWindows.append(cut.nWndIndex);
    }
}

// Compares addresses only and never reads through user, since a late report may carry the address
// of a SessionUser that Stop has deleted.
int Widget_Playback_DownloadRecord_Cut::sessionOf(void* user) const
{
    for (int i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions[i].user == user) {
            return i;
        }
    }
    return -1;
}

// The type must match before the cast is valid. Reports of unknown sessions, without a usable JSON
// object or with another status text change nothing and are not counted.
void Widget_Playback_DownloadRecord_Cut::customEvent(QEvent* event)
{
    if (int(event->type()) != kStatusEvent) {
        return;
    }
    auto* status = static_cast<QDevDataEvent*>(event);
    const int session = sessionOf(status->user());
    if (session < 0) {
        return;
    }
    if (status->data() == nullptr || status->len() <= 0) {
        return;
    }
    const QJsonObject report = QJsonDocument::fromJson(QByteArray(status->data(), status->len())).object();
    if (report.isEmpty()) {
        return;
    }
    if (m_sessions[session].over) {
        return;
    }
    const QString text = report.value(QStringLiteral("status")).toString();
    if (text == QLatin1String("download percent")) {
        const int percent = report.value(QStringLiteral("percent")).toInt();
        m_bars[m_sessions[session].user->window]->setValue(qBound(0, percent, 100));
        return;
    }
    if (text == QLatin1String("download close")) {
        m_sessions[session].over = true;
    } else if (DownloadStatus::isFailure(text)) {
        failSession(session, text);
    } else {
        return;
    }
    // Reached once per session, because over is set by then. With three sessions, two closes and
    // one failure bring the count to 3 and end the run.
    ++m_closedCount;
    if (m_closedCount == quint64(m_sessions.size())) {
        Stop(kStopFinished);
    }
}

// The entry stays in m_sessions while the others go on: it still counts towards the total in
// customEvent, and Stop needs its window.
void Widget_Playback_DownloadRecord_Cut::failSession(int session, const QString& status)
{
    Session& failed = m_sessions[session];
    failed.over = true;
    failed.failed = true;
    // The session sends nothing more; its partial file keeps its temporary name.
    failed.facade->stopDownload(failed.handle);
    // A null handle keeps Stop from stopping this session a second time.
    failed.handle = nullptr;
    QProgressBar* bar = m_bars[failed.user->window];
    bar->setValue(0);
    bar->setFormat(LoadStringFromID(kFailedText));
    *Msg() << ToastKind::Failure << DownloadStatus::failureText(status, m_pLabStartTime->text());
}

// A finished run fills the bars and enables the path buttons. A cancelled one clears the bars,
// disables the buttons and leaves unlocking the controls to stopDownload, as the destructor
// cancels too. Other kinds do nothing.
void Widget_Playback_DownloadRecord_Cut::Stop(int kind)
{
    if (kind != kStopCancelled && kind != kStopFinished) {
        return;
    }
    // Taken out first: a stop may deliver nothing further to a session that is gone.
    const QVector<Session> sessions = std::exchange(m_sessions, {});
    QVector<int> failedWindows;
    for (const Session& session : sessions) {
        if (session.handle != nullptr) {
            session.facade->stopDownload(session.handle);
        }
        if (session.failed) {
            failedWindows.append(int(session.user->window));
        }
        delete session.user;
    }
    if (kind == kStopCancelled) {
        setBars(0);
        SetBtnPathEnable(false);
        return;
    }
    for (int i = 0; i < kWindows; ++i) {
        if (m_groups[i]->isChecked() && !failedWindows.contains(i)) {
            m_bars[i]->setValue(100);
        }
    }
    setEditable(true);
    SetBtnPathEnable(true);
    // A failed window has no file to show.
    for (int window : failedWindows) {
        m_pathButtons[window]->setEnabled(false);
    }
}

void Widget_Playback_DownloadRecord_Cut::stopDownload()
{
    setEditable(true);
    Stop(kStopCancelled);
}

// The new folder may lie on another disk, so its free space is measured at once; downloadFile
// relies on that figure.
void Widget_Playback_DownloadRecord_Cut::selectCustomDirectory()
{
    const QString chosen = VNFileDialog::chooseFolder(window(), m_directory);
    if (chosen.isEmpty()) {
        return;
    }
    m_directory = chosen;
    m_pLineEditDownload->setText(m_directory);
    InitFreeDiskSize();
}

void Widget_Playback_DownloadRecord_Cut::openDownloadFilePath()
{
    const auto* clicked = sender();
    for (int i = 0; i < kWindows; ++i) {
        if (m_pathButtons[i] != clicked) {
            continue;
        }
        // A position in start order, not a slot: if only slots 0 and 2 started, slot 2 is found at
        // 1 and reveals the second file. A slot that started nothing gives -1.
        const int started = m_fileWindows.indexOf(i);
        if (started >= 0) {
            FileRevealer::reveal(m_fileNames[started]);
        }
        return;
    }
}
