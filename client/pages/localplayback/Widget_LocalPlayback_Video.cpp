/*
 * Plays a window's list of record files as one session of devBase and keeps the title, timeline
 * row and selection in step with it. A repair pass or a direct call ends in repairToUISlot(),
 * which settles which entries are playable; play() then sends just those. Statuses come back
 * through customEvent() to onStatus(), and the timer polls the play time. Operations on the
 * running session depend on m_pHandle, so stop() first ends sound, clip and zoom, then the
 * session, and clearData() forgets the handle last. The repair worker shares the file list and the
 * search interval, so stopRepair() comes before changes to either.
 */
#include "Widget_LocalPlayback_Video.h"

#include <QCursor>
#include <QDataStream>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlaybackRecordLists.h"
#include "PreviewFileSaving.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLog.h"
#include "VNPlayMouseControl.h"
#include "VnLocalIndexObject.h"
#include "VnTreeView.h"
#include "Widget_LocalPlayback_Controlbar.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "repairRecFile.h"
#include "ui_Widget_LocalPlayback_Video.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kTextWindowName = 314;
constexpr int kTextDecoderFailed = 1227;
constexpr int kTextRecordFailed = 264;
constexpr int kTextRecordStarted = 265;
constexpr int kTextRecordStopFailed = 850;
constexpr int kTextCaptureFailed = 682;
constexpr int kPopupCapture = 1;
constexpr int kPopupRecord = 2;
constexpr int kTimeBufferBytes = 64;
// Bounds of the speed codes, which are also indexes into kSpeeds and kSteps. Codes 1 to 4 are
// slow, 5 is normal and 6 to 9 are fast, so bounds and both tables have to change together.
constexpr int kSlowestStep = 1;
constexpr int kSlowFirstStep = 4;
constexpr int kFastFirstStep = 6;
constexpr int kFastestStep = 9;
// Vendor types whose files the client cannot repair.
constexpr int kForeignVendorA = 1;
constexpr int kForeignVendorB = 2;
// Local playback check states of the channel tree.
constexpr int kUnchecked = 0;
constexpr int kChecked = 2;

// playTimeOf() measures texts against the length of this format (19 characters) and expects the
// blank at index 10, so another layout here needs new offsets there.
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
// No caption until a time is known.
const char* const kNoTime = "";
// Both frame texts are compared literally with the session's status and one of them is kept in
// m_strFrameKind, so their spelling must match what the session reports.
const char* const kNormalFrame = "normal frame";
const char* const kFisheyeFrame = "fisheye frame";
// The selector matches the object name, not the class. The constructor sets that name only when
// none was given, so a window named otherwise gets no border from these sheets.
const char* const kSelectedSheet = "QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(255,153,0);}";
const char* const kUnselectedSheet = "QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(0,0,0);}";
const QColor kFileColour(0, 255, 0);

// The label is the caption shown in the title; the operation is the text sent to the player
// through localPlayModeRequest().
struct SpeedStep {
    const char* label;
    const char* operation;
};

// Speed codes 1 to 9 chosen directly; index 0 stands for every other code (normal speed).
const SpeedStep kSpeeds[] = {
    {"1x", "normal"},
    {"1/16", "16 times slower"},
    {"1/8", "8 times slower"},
    {"1/4", "4 times slower"},
    {"1/2", "2 times slower"},
    {"1x", "normal"},
    {"2x", "2 times faster"},
    {"4x", "4 times faster"},
    {"8x", "8 times faster"},
    {"16x", "16 times faster"},
};

// Steps of the slower (1 to 4) and faster (6 to 9) cycles.
const SpeedStep kSteps[] = {
    {"", ""},
    {">>1/16", "16 times slower"},
    {">>1/8", "8 times slower"},
    {">>1/4", "4 times slower"},
    {">>1/2", "2 times slower"},
    {"", ""},
    {">>2x", "2 times faster"},
    {">>4x", "4 times faster"},
    {">>8x", "8 times faster"},
    {">>16x", "16 times faster"},
};

// An invalid time gives an empty string, which repairToUISlot() uses to sort out entries without
// usable times.
QString textOf(const QDateTime& time)
{
    return time.toString(QLatin1String(kTimeFormat));
}

// The "status" text of a session report; empty for a report that is not a JSON object with a
// text status.
} // namespace

// Builds the window around one video area. The video, timer and repair worker are children and go
// with the window, while the control bar has no parent and is deleted in the destructor. The
// search interval starts as a single moment until setSearchTimeInterval() sets it.
Widget_LocalPlayback_Video::Widget_LocalPlayback_Video(QWidget* parent, VnLocalIndexObject* holder)
    : QFrame(parent), m_pHolder(holder), m_searchBegin(QDateTime::currentDateTime()), m_searchEnd(m_searchBegin),
      ui(new Ui::Widget_LocalPlayback_Video)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("Widget_LocalPlayback_Video"));
    }
    ui->setupUi(this);
    // Both title texts answer to one style-sheet selector; the speed shows only while playing.
    ui->speed->setObjectName(QStringLiteral("datetime"));
    ui->speed->hide();
    // Starting as normal means a first report of a normal frame changes nothing, while a first
    // fisheye frame counts as a change in onStatus().
    m_strFrameKind = QLatin1String(kNormalFrame);

    m_pVideo = new Widget_Video(this);
    m_pVideo->setObjectName(QStringLiteral("video"));
    ui->verticalLayout->addWidget(m_pVideo);
    // Mouse events over the video go to that child, not to this frame; the filter lets
    // eventFilter() see them first.
    m_pVideo->installEventFilter(this);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTitleTimeMs);
    connect(m_pTimer, &QTimer::timeout, this, &Widget_LocalPlayback_Video::SetTitelTime);

    m_pRepair = new repairRecFile(this);
    connect(m_pRepair, &repairRecFile::sendRepairFishToUI, this, &Widget_LocalPlayback_Video::repairToUISlot);

    m_pControlbar = new Widget_LocalPlayback_Controlbar(nullptr);
    m_pControlbar->hideControlbar(true);
    m_pControlbar->setCurVideoWidget(this);
    ui->verticalLayout->addWidget(m_pControlbar->getVideoControlbar());

    // The handlers read the vendor type and the handle when they run, not now, so they are set
    // once here and serve each later session.
    m_mouse = std::make_unique<VNPlayMouseControl>(m_pVideo);
    m_mouse->setZoomRectHandler([this](const VNPlayMouseControl::Fractions& part) {
        const vn_rect rect{part.left, part.top, part.right, part.bottom};
        devBase::setLoaclPlayZoomRect(unsigned(m_nVendorType), m_pHandle, &rect);
    });
    m_mouse->setDrawRectHandler([this](const VNPlayMouseControl::Colour& colour, const VNPlayMouseControl::Fractions& part) {
        const vn_rect rect{part.left, part.top, part.right, part.bottom};
        const vn_color red{colour.red, colour.green, colour.blue};
        devBase::drawLoaclPlayZoomRect(m_nVendorType, m_pHandle, red, &rect, 1);
    });
    m_mouse->setFisheyeHandler([this](const QByteArray& json) {
        devBase::setLocalmouseCtrFisheye(unsigned(m_nVendorType), m_pHandle, json.constData());
    });
    m_mouse->setFisheyeCondition([this] { return m_bFisheyeWnd; });

    setAcceptDrops(true);
}

Widget_LocalPlayback_Video::~Widget_LocalPlayback_Video()
{
    // The session's callbacks must not reach a window that is going; the page's other
    // widgets may be gone already, so nothing else of stop() is done.
    if (m_pHandle != nullptr) {
        devBase::stopLocalPlay(unsigned(m_nVendorType), m_pHandle);
        m_pHandle = nullptr;
    }
    // The worker must have let go of the entries before resetRecordFileLs() deletes them further
    // down.
    stopRepair();
    if (!m_bFisheyeWnd && m_pHolder != nullptr && m_pHolder->m_pSelectedWnd == this) {
        m_pHolder->m_pSelectedWnd = nullptr;
    }
    delete m_pControlbar;
    // A fisheye window only borrows the entries handed to setFisheyeModeRecInfo(), so deleting
    // them here would free another owner's files.
    if (!m_bFisheyeWnd) {
        resetRecordFileLs();
    }
    delete ui;
}

QDateTime Widget_LocalPlayback_Video::playTimeOf(const QString& text)
{
    // Read field by field: the machine's zone, whose gaps and folds would move or refuse a
    // wall-clock time, never takes part.
    if (text.size() != int(std::strlen(kTimeFormat)) || text.at(10) != QLatin1Char(' ')) {
        return QDateTime();
    }
    // Characters 0 to 9 are the date and 11 to 18 the time. Fields out of range, such as hour 25,
    // give an invalid part, and the caller then gets an invalid QDateTime.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid()) {
        return QDateTime();
    }
    return QDateTime(date, time, Qt::UTC);
}

// The index counts from 0 and the title from 1, so index 0 is shown as 1. The same index names the
// timeline row when files are drawn, cleared or pointed at, so it has to be set before any of
// that.
void Widget_LocalPlayback_Video::setWndIndex(int index)
{
    m_nWndIndex = index;
    ui->window->setText(LoadStringFromID(kTextWindowName).arg(index + 1));
}

// A null channel, or one without a device, leaves the previous vendor type in place. That type
// accompanies the handle in the devBase calls, so the code relies on it not changing to another
// vendor while a session runs.
void Widget_LocalPlayback_Video::setCurChannel(vnChannelData* channel)
{
    m_pChannel = channel;
    if (DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr) {
        m_nVendorType = device->FactoryType;
    }
}

void Widget_LocalPlayback_Video::setSearchTimeInterval(QDateTime begin, QDateTime end)
{
    // The repair worker reads the interval: never change it under a running pass.
    stopRepair();
    m_searchBegin = begin;
    m_searchEnd = end;
}

// Tells whether a pass was running. Without one the worker is not touched, so callers can use it
// freely before they change the list or the interval.
bool Widget_LocalPlayback_Video::stopRepair()
{
    if (!m_bRepairing) {
        return false;
    }
    // Returns once the worker has let go of the list, its entries and the interval.
    m_pRepair->stopRepairFile();
    m_bRepairing = false;
    return true;
}

// Gets the files ready for the timeline in one of three ways. An empty list reports the finish at
// once if a channel is set, files of the two foreign vendors go straight to repairToUISlot(), and
// other files first pass through the worker, whose finish signal leads to the same slot.
void Widget_LocalPlayback_Video::resetTimeCtrlBarRespone()
{
    if (m_lsRecFile.isEmpty()) {
        if (m_pChannel != nullptr) {
            emit repairFileFinish();
        }
        return;
    }
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    if (device != nullptr && (device->FactoryType == kForeignVendorA || device->FactoryType == kForeignVendorB)) {
        repairToUISlot();
        return;
    }
    stopRepair();
    // Set before the call, so that a finish signal arriving while repairFile() still runs is not
    // overwritten and the flag ends up false.
    m_bRepairing = true;
    m_pRepair->repairFile(m_lsRecFile, m_searchBegin, m_searchEnd);
}

// Counts the playable entries and draws them into the timeline row. It runs after a repair pass,
// directly for vendors without repair, and for the fisheye window's list. Without a timeline the
// entries are still counted.
void Widget_LocalPlayback_Video::repairToUISlot()
{
    m_bRepairing = false;
    m_nRecFileCount = 0;
    for (VNLocalRecordFileInfo* file : qAsConst(m_lsRecFile)) {
        if (!file->bComplete) {
            continue;
        }
        const QString begin = textOf(file->StartTime);
        const QString end = textOf(file->EndTime);
        if (begin.isEmpty() || end.isEmpty()) {
            // Clearing the flag also keeps the entry out of the request that play() builds, so the
            // count and the played list agree.
            file->bComplete = false;
            continue;
        }
        ++m_nRecFileCount;
        if (m_pTimeCtrl != nullptr) {
            _recfile_info_t entry;
            entry.color = kFileColour;
            entry.fileInfo.recordType = 1;
            entry.fileInfo.begin = Model_ServiceLocator::getDateTime(begin);
            entry.fileInfo.end = Model_ServiceLocator::getDateTime(end);
            m_pTimeCtrl->AddWndRecTime(m_nWndIndex, entry);
        }
    }
    // The count is final by now, so a listener may read getRecFileCount().
    emit repairFileFinish();
    m_bHasFiles = m_nRecFileCount > 0;
    // Only a channel dropped on the window asks to be played by itself, and only with at least one
    // playable file; with none the drop ends here without playback.
    if (m_bDragPlay && m_nRecFileCount >= 1) {
        emit doDragSearchPlay(m_nWndIndex);
    }
}

// Empties the window's list and its timeline row. The worker is stopped first because the entries
// are deleted here. The channel is dropped only together with entries: a list that was already
// empty keeps m_pChannel.
void Widget_LocalPlayback_Video::resetRecordFileLs()
{
    stopRepair();
    m_nRecFileCount = 0;
    m_bDragPlay = false;
    m_bHasFiles = false;
    if (m_pTimeCtrl != nullptr) {
        m_pTimeCtrl->ClearWndRecFile(m_nWndIndex);
    }
    if (m_lsRecFile.isEmpty()) {
        return;
    }
    qDeleteAll(m_lsRecFile);
    m_lsRecFile.clear();
    m_pChannel = nullptr;
}

// Sends all complete entries, in list order, as one request. It does nothing while a session
// exists or when no entry is complete. The syncPlay argument only goes into the request; the
// timeline pointer follows the member m_bSyncPlay.
void Widget_LocalPlayback_Video::play(bool syncPlay)
{
    if (m_pHandle != nullptr) {
        return;
    }
    // The entries' times are the worker's until its pass ends.
    stopRepair();
    QJsonArray files;
    for (VNLocalRecordFileInfo* file : qAsConst(m_lsRecFile)) {
        if (!file->bComplete) {
            continue;
        }
        files.append(QJsonObject{
            {QStringLiteral("path"), file->filePath},
            {QStringLiteral("begin time"), qint64(FileSearch::changeQDateTimeToQuint64(file->StartTime))},
            {QStringLiteral("end time"), qint64(FileSearch::changeQDateTimeToQuint64(file->EndTime))},
        });
    }
    if (files.isEmpty()) {
        return;
    }
    const QJsonObject request{{QStringLiteral("file list"), files}, {QStringLiteral("sync play"), syncPlay}};
    // The parameters take a raw pointer into this array, so it is a named variable that stays
    // alive through startLocalPlay().
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params = makeStreamParams(this, this, json.constData(), static_cast<QWidget*>(m_pVideo));
    params.drawCallback = &Widget_LocalPlayback_Video::drawCallback;
    params.statusCallback = &devBase::localPlayStatus;
    m_pHandle = devBase::startLocalPlay(unsigned(m_nVendorType), kPlayStatusEvent, params);
    if (m_pHandle == nullptr) {
        return;
    }
    if (m_pChannel != nullptr) {
        VNLog::StartLocalPlaybackOperation(m_pChannel);
    }
    // The window's state changes only from here on, once a handle exists, so a failed start leaves
    // it idle.
    m_pTimer->start();
    m_bPlaying = true;
    m_nPlayState = kNormal;
    m_pVideo->setRender(true);
    ui->speed->show();
    if (m_pTimeCtrl != nullptr) {
        m_pTimeCtrl->ShowPointer(m_nWndIndex, true, m_bSyncPlay);
    }
}

// The user value is only looked up, not used as a pointer; the window comes from the record found
// for it.
void Widget_LocalPlayback_Video::drawCallback(void* context, void* user)
{
    Q_UNUSED(context);
    // Runs only while the session is registered, so the window is alive.
    devBase::whileLocalPlayRegistered(user, [](const SessionRecord& record, void*) {
        static_cast<Widget_LocalPlayback_Video*>(record.user)->drawRectForZoom();
    });
}

void Widget_LocalPlayback_Video::drawRectForZoom()
{
    if (m_pHandle != nullptr) {
        m_mouse->drawRectForZoom();
    }
}

void Widget_LocalPlayback_Video::customEvent(QEvent* event)
{
    // A report of a session this window stopped was posted before the stop: it must not act
    // on the session that runs now, and reads as no status.
    const QString status = devBase::localPlayStatusOf(event, m_pHandle);
    if (!status.isEmpty()) {
        onStatus(status);
    }
    QFrame::customEvent(event);
}

void Widget_LocalPlayback_Video::onStatus(const QString& status)
{
    if (status == QLatin1String("file play end")) {
        // Stopping comes before the signal because play() returns at once while a handle is set; a
        // listener can therefore start the window again straight away.
        stop();
        emit curWndPlayFileEnd();
    } else if (status == QLatin1String(kNormalFrame) || status == QLatin1String(kFisheyeFrame)) {
        // Only the fisheye window follows the frame kind, and only when it changes. From normal, a
        // fisheye frame is noted and signalled, a second one is ignored, and a return to normal is
        // noted without a signal.
        if (!m_bFisheyeWnd || status == m_strFrameKind) {
            return;
        }
        const bool turnedFisheye = status == QLatin1String(kFisheyeFrame);
        m_strFrameKind = status;
        if (turnedFisheye) {
            emit fisheyeModeFrameChanged();
        }
    } else if (status == QLatin1String("create decoder failed")) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextDecoderFailed);
        stop();
        emit curWndPlayFileEnd();
    }
}

// Shows the session's current time, on the timer's beat. A failed query or a text that is no valid
// time leaves the last shown time standing.
void Widget_LocalPlayback_Video::SetTitelTime()
{
    if (m_pHandle == nullptr) {
        return;
    }
    // The buffer starts as zeros and the player is told of 63 of its 64 bytes, so the last byte
    // stays a terminator.
    char buffer[kTimeBufferBytes] = {};
    if (qt_get_current_time(unsigned(m_nVendorType), m_pHandle, buffer, kTimeBufferBytes - 1) != 0) {
        return;
    }
    const QString text = QString::fromLatin1(buffer, int(qstrnlen(buffer, kTimeBufferBytes)));
    const QDateTime time = playTimeOf(text);
    if (!time.isValid()) {
        return;
    }
    m_strShownTime = text;
    ui->datetime->setText(text);
    // In sync play the window leaves the timeline pointer alone and only updates its own title.
    if (m_pTimeCtrl != nullptr && !m_bSyncPlay) {
        m_pTimeCtrl->SetPointerPos(m_nWndIndex, time.time().hour(), time.time().minute(), time.time().second(), false);
    }
}

// Gives an invalid time while the title holds none, as after clearData(), which blanks it.
QDateTime Widget_LocalPlayback_Video::shownWallClock() const
{
    return playTimeOf(ui->datetime->text());
}

// Refuses a seek to the same time of day as the last accepted one; dates are not compared. After a
// seek to 14:07:09 the same time differs by 0 ms and is refused, while 14:07:10 differs by 1000 ms
// and passes.
bool Widget_LocalPlayback_Video::isVaildSeekTime(QTime time) const
{
    if (m_strLastSeek.isEmpty()) {
        return true;
    }
    const QDateTime last = playTimeOf(m_strLastSeek);
    return !last.isValid() || qAbs(last.time().msecsTo(time)) > 1;
}

// Seeks within the day now shown: the date comes from m_strShownTime and only the time of day from
// the caller. Nothing can be sought before a first play time has been shown.
void Widget_LocalPlayback_Video::changeVideoPlayTime(QTime time)
{
    if (!m_bPlaying || m_strShownTime.isEmpty() || m_pTimeCtrl == nullptr ||
        !m_pTimeCtrl->IsValidTime(m_nWndIndex, time) || !isVaildSeekTime(time)) {
        return;
    }
    const QDateTime shown = playTimeOf(m_strShownTime);
    if (!shown.isValid() || !time.isValid()) {
        return;
    }
    const QString target = textOf(QDateTime(shown.date(), time, Qt::UTC));
    if (devBase::switchLocalPlayTime(unsigned(m_nVendorType), m_pHandle, target.toUtf8().constData()) == 0) {
        // Noted only when the player accepted the seek, so a refused one can be tried again with
        // the same time.
        m_strLastSeek = target;
    }
}

// Hands back the player's raw result, which callers read differently: normalPlay() and single()
// want exactly 0, while the speed orders accept anything not negative.
int Widget_LocalPlayback_Video::sendPlayMode(const char* operation)
{
    return devBase::setLocalPlayMode(unsigned(m_nVendorType), m_pHandle, devBase::localPlayModeRequest(QLatin1String(operation)).constData());
}

// Any accepted mode other than "normal" counts as a pause. Going back to "normal" clears m_bPause
// but leaves m_nPlayState at kChanged; normalPlay() is what sets kNormal again.
void Widget_LocalPlayback_Video::pause(QString mode)
{
    if (!m_bPlaying) {
        return;
    }
    if (devBase::setLocalPlayMode(unsigned(m_nVendorType), m_pHandle, devBase::localPlayModeRequest(mode).constData()) <
        0) {
        return;
    }
    if (mode == QLatin1String("normal")) {
        m_bPause = false;
    } else {
        m_bPause = true;
        m_nPlayState = kChanged;
    }
}

// Returns to normal speed and blanks the caption. The stored steps of both cycles stay, so a later
// slower() or faster() goes on from them unless a restart or a single frame intervenes.
int Widget_LocalPlayback_Video::normalPlay()
{
    if (!m_bPlaying) {
        return -1;
    }
    const int result = sendPlayMode("normal");
    if (result == 0) {
        m_nPlayState = kNormal;
        ui->speed->clear();
    }
    return result;
}

void Widget_LocalPlayback_Video::single()
{
    if (m_pHandle == nullptr) {
        return;
    }
    if (sendPlayMode("single frame") != 0) {
        return;
    }
    ui->speed->setText(QStringLiteral(">>>"));
    m_nPlayState = kChanged;
    // The flag makes the next slower() or faster() begin its cycle anew, and is kept only for the
    // window the user is working with.
    if (isSelectedWnd() || m_bFisheyeWnd) {
        m_bSingle = true;
    }
}

void Widget_LocalPlayback_Video::setVideoSpeed(quint8 code)
{
    if (!m_bPlaying) {
        return;
    }
    const quint8 old = m_nSpeed;
    // The code is stored first because setSpeedOrder() reads it from the member. From code 5, code
    // 7 sends "4 times faster" and stays, while code 12 is never sent and 5 is put back.
    m_nSpeed = code;
    if (code >= kSlowestStep && code <= kFastestStep && setSpeedOrder() >= 0) {
        m_bSingle = false;
    } else {
        m_nSpeed = old;
    }
}

// Sends the speed of m_nSpeed, with normal speed for a code outside 1 to 9. A refused order blanks
// the caption.
int Widget_LocalPlayback_Video::setSpeedOrder()
{
    if (m_pHandle == nullptr) {
        return -1;
    }
    const SpeedStep& speed = (m_nSpeed >= kSlowestStep && m_nSpeed <= kFastestStep) ? kSpeeds[m_nSpeed] : kSpeeds[0];
    const int result = sendPlayMode(speed.operation);
    ui->speed->setText(result >= 0 ? QLatin1String(speed.label) : QString());
    return result;
}

int Widget_LocalPlayback_Video::slower()
{
    return stepSpeed(false);
}

int Widget_LocalPlayback_Video::faster()
{
    return stepSpeed(true);
}

// From 5, faster() goes 6, 7, 8, 9 and then 6 again; slower() goes 4, 3, 2, 1 and then 4 again.
// The two directions keep separate steps, so using one does not move the other.
int Widget_LocalPlayback_Video::stepSpeed(bool faster)
{
    if (!m_bPlaying || m_pChannel == nullptr) {
        return -1;
    }
    // Each direction walks its own cycle (1/2 to 1/16, 2x to 16x) and begins it again after
    // its last step, after a single frame and when the page asks for a restart.
    int& step = faster ? m_nFastSpeed : m_nSlowSpeed;
    const int first = faster ? kFastFirstStep : kSlowFirstStep;
    int base = step;
    if (m_bSingle) {
        m_bSingle = false;
        // Both the step and the fallback value go back to 5, so a refused order after a single
        // frame leaves normal speed and not the step from before.
        step = kNormalSpeed;
        base = kNormalSpeed;
    }
    if (m_bRestartSpeedCycle) {
        m_bRestartSpeedCycle = false;
        step = first;
    } else if (faster) {
        step = base > kFastestStep - 1 ? first : base + 1;
    } else {
        step = base < kSlowestStep + 1 ? first : base - 1;
    }
    // The step is a reference to the member that setSpeedOrderEx() reads, so it is already in
    // place here and must be put back if the order fails.
    const int result = setSpeedOrderEx(faster);
    if (result < 0) {
        step = base;
    }
    return result;
}

// The range check keeps the blank entries 0 and 5 of kSteps from being sent. Unlike
// setSpeedOrder(), a refused order leaves the caption as it was.
int Widget_LocalPlayback_Video::setSpeedOrderEx(bool faster)
{
    const int step = faster ? m_nFastSpeed : m_nSlowSpeed;
    const bool inCycle = faster ? (step >= kFastFirstStep && step <= kFastestStep)
                                : (step >= kSlowestStep && step <= kSlowFirstStep);
    if (!inCycle) {
        return -1;
    }
    const int result = sendPlayMode(kSteps[step].operation);
    if (result >= 0) {
        ui->speed->setText(QLatin1String(kSteps[step].label));
        m_nPlayState = kChanged;
    }
    return result;
}

void Widget_LocalPlayback_Video::setSyncPlaySpeed(QString speed)
{
    if (m_bPlaying) {
        ui->speed->setText(speed);
    }
}

void Widget_LocalPlayback_Video::openSound()
{
    if (m_pChannel == nullptr || m_pHandle == nullptr) {
        return;
    }
    // The flag and the signal follow only an accepted order, so the display does not claim sound
    // that the player refused.
    if (devBase::setLocalPlaySound(unsigned(m_nVendorType), m_pHandle, true) == 0) {
        m_bSoundOpen = true;
        emit updateVideoSound(true);
    }
}

void Widget_LocalPlayback_Video::closeSound()
{
    closeSoundOf(this);
}

// Takes the window as an argument so that a newly selected window can silence the earlier one. The
// signal is sent by the window whose sound closed.
void Widget_LocalPlayback_Video::closeSoundOf(Widget_LocalPlayback_Video* window)
{
    if (window->m_pChannel == nullptr || window->m_pHandle == nullptr) {
        return;
    }
    if (devBase::setLocalPlaySound(unsigned(window->m_nVendorType), window->m_pHandle, false) == 0) {
        window->m_bSoundOpen = false;
        emit window->updateVideoSound(false);
    }
}

void Widget_LocalPlayback_Video::setVolume(int volume)
{
    if (m_pChannel != nullptr && m_pHandle != nullptr) {
        devBase::setLocalVolume(unsigned(m_nVendorType), m_pHandle, volume);
    }
}

// Works as a switch: it ends a running clip, or else starts one. Once a session exists, each
// outcome ends in updateVideoRecord, so a button that was already pressed can fall back after a
// refusal.
void Widget_LocalPlayback_Video::record()
{
    if (m_pHandle == nullptr) {
        return;
    }
    if (m_bRecording) {
        if (devBase::stopLocalRecord(unsigned(m_nVendorType), m_pHandle) == -1) {
            // A clip that could not be closed is discarded with its picture, and the window still
            // counts as no longer recording.
            QFile::remove(m_strRecordPath);
            QFile::remove(m_strPicturePath);
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextRecordStopFailed);
        } else {
            Msg()->Popup(m_strRecordPath, kPopupRecord, true, false, Model_MsgHelper::kToastTimeoutMs, true);
        }
        m_bRecording = false;
        emit updateVideoRecord(m_bRecording);
        return;
    }
    const QString refusal = FileSearch::folderRefusal(FileSearch::PlaybackRecord, shownWallClock());
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        emit updateVideoRecord(false);
        return;
    }
    // The clip is named after the play time shown, not after the clock.
    const QString path =
        FileSearch::getRecordFileName(shownWallClock(), m_pChannel, FileSearch::PlaybackRecord, false);
    m_strRecordPath = path;
    // The picture shares the clip's folder and base name: only what follows the last dot is
    // replaced, so "clip.abc" gives "clip.png".
    m_strPicturePath = path.isEmpty() ? QString() : path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
    const QJsonObject request{
        {QStringLiteral("file name"), m_strRecordPath},
        {QStringLiteral("picture name"), m_strPicturePath},
        {QStringLiteral("max single file size"), Model_ServiceLocator::getVideoMaxSize()},
    };
    m_bRecording = false;
    if (path.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextRecordFailed);
    } else if (devBase::startLocalRecord(unsigned(m_nVendorType), m_pHandle,
                                         QJsonDocument(request).toJson().constData()) == -1) {
        PreviewFileSaving::sayFailed(true, kTextRecordFailed, path);
    } else {
        m_bRecording = true;
        *Msg() << ToastKind::Success << LoadStringFromID(kTextRecordStarted);
    }
    emit updateVideoRecord(m_bRecording);
}

void Widget_LocalPlayback_Video::capture()
{
    if (m_pHandle == nullptr) {
        return;
    }
    const QString refusal = FileSearch::folderRefusal(FileSearch::LocalCapture, shownWallClock());
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        return;
    }
    const QString path =
        FileSearch::getCaptureFileName(shownWallClock(), m_pChannel, FileSearch::LocalCapture, false, false);
    if (path.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextCaptureFailed);
        return;
    }
    const QJsonObject request{{QStringLiteral("picture name"), path}};
    if (devBase::getLocalPlayCapture(unsigned(m_nVendorType), m_pHandle, QJsonDocument(request).toJson().constData()) ==
        -1) {
        // Removes whatever a failed capture may have left under this name.
        QFile::remove(path);
        PreviewFileSaving::sayFailed(false, kTextCaptureFailed, path);
        return;
    }
    Msg()->Popup(path, kPopupCapture, true, false, Model_MsgHelper::kToastTimeoutMs, true);
}

void Widget_LocalPlayback_Video::zoom()
{
    m_mouse->zoom();
}

bool Widget_LocalPlayback_Video::isZoomMode() const
{
    return m_mouse->isZoomMode();
}

void Widget_LocalPlayback_Video::zoomEvent(QEvent* event)
{
    m_mouse->zoomEvent(event);
}

void Widget_LocalPlayback_Video::fisheyeEvent(QEvent* event)
{
    m_mouse->fisheyeEvent(event);
}

bool Widget_LocalPlayback_Video::isSelectedWnd() const
{
    return !m_bFisheyeWnd && m_pHolder != nullptr && m_pHolder->m_pSelectedWnd == this;
}

void Widget_LocalPlayback_Video::setSelected(bool sel)
{
    if (m_bFisheyeWnd || m_pHolder == nullptr) {
        return;
    }
    Widget_LocalPlayback_Video* held = m_pHolder->m_pSelectedWnd;
    // Selecting the selected window again changes nothing, so a repeated click sends no signals
    // and keeps its sound open.
    if (held == this) {
        return;
    }
    // The sound follows the selection.
    if (held != nullptr) {
        held->selected(false);
        if (held->m_bSoundOpen) {
            closeSoundOf(held);
        }
    }
    if (!sel) {
        m_pHolder->m_pSelectedWnd = nullptr;
        return;
    }
    selected(true);
    m_pHolder->m_pSelectedWnd = this;
    emit curIndexChanged(m_nWndIndex);
    // Lets listeners show the speed code of the newly selected window in place of the previous
    // one's.
    emit updateVideoSpeed(m_nSpeed);
}

// Changes only the border. The holder's note of the selected window is kept by setSelected().
void Widget_LocalPlayback_Video::selected(bool sel)
{
    setStyleSheet(QLatin1String(sel ? kSelectedSheet : kUnselectedSheet));
}

// Ends what hangs on the session while the handle is still set, since closeSound() and record()
// return at once without one. Because record() is a switch, it may be called only while a clip
// runs; otherwise it would start one.
void Widget_LocalPlayback_Video::stopSideActions()
{
    m_pTimer->stop();
    if (m_bSoundOpen && m_pChannel != nullptr) {
        closeSound();
    }
    if (m_bRecording) {
        record();
    }
    if (isZoomMode()) {
        zoom();
    }
}

void Widget_LocalPlayback_Video::stop()
{
    if (m_pHandle == nullptr) {
        return;
    }
    stopSideActions();
    devBase::stopLocalPlay(unsigned(m_nVendorType), m_pHandle);
    if (m_pChannel != nullptr) {
        VNLog::StopLocalPlaybackOperation(m_pChannel);
    }
    clearData();
}

// Ends sound, clip and zoom but keeps the session. The title timer stops as well, so the shown
// time stands still.
void Widget_LocalPlayback_Video::stopOpert()
{
    if (m_pHandle != nullptr) {
        stopSideActions();
    }
}

// Puts the window back to idle without stopping the session itself, so the session has to be ended
// first or its handle is lost. The files and the channel stay, which lets play() start them again.
void Widget_LocalPlayback_Video::clearData()
{
    m_pHandle = nullptr;
    m_mouse->clearZoomMode();
    m_bPlaying = false;
    m_bPause = false;
    m_nSpeed = kNormalSpeed;
    m_nSlowSpeed = kNormalSpeed;
    m_nFastSpeed = kNormalSpeed;
    m_nPlayState = kStopped;
    m_pVideo->setRender(false);
    ui->speed->clear();
    ui->speed->hide();
    ui->datetime->setText(QLatin1String(kNoTime));
    m_strShownTime.clear();
    m_strLastSeek.clear();
    if (m_pTimeCtrl != nullptr) {
        m_pTimeCtrl->ShowPointer(m_nWndIndex, false, m_bSyncPlay);
    }
    if (m_bFisheyeWnd || isSelectedWnd()) {
        emit updateVideoSpeed(kNormalSpeed);
    }
}

void Widget_LocalPlayback_Video::openFisheyeMode()
{
    m_bFisheyeOpen = true;
    // Saved before stop(), which blanks the title through clearData().
    m_strFisheyeOpenTime = ui->datetime->text();
    stop();
}

// Plays entries that belong to another window: the list is copied but the entries are shared.
// Setting m_bFisheyeWnd keeps the destructor from deleting them. No repair pass runs here, so only
// entries already complete are played.
void Widget_LocalPlayback_Video::setFisheyeModeRecInfo(const QList<VNLocalRecordFileInfo*>& files)
{
    m_lsRecFile = files;
    m_bFisheyeWnd = true;
    repairToUISlot();
    play(false);
}

int Widget_LocalPlayback_Video::setFisheyeModeRsp(vnFISHEYE_COMB_TYPE_E mode)
{
    return devBase::setLocalFisheyeMode(unsigned(m_nVendorType), m_pHandle, mode);
}

void Widget_LocalPlayback_Video::restorePlay()
{
    if (!m_bFisheyeOpen) {
        return;
    }
    // Cleared before playing, so one hand-over is restored once. The session begins with the file
    // list and is then moved to the time saved by openFisheyeMode().
    m_bFisheyeOpen = false;
    play(false);
    if (m_pHandle != nullptr) {
        devBase::switchLocalPlayTime(unsigned(m_nVendorType), m_pHandle, m_strFisheyeOpenTime.toUtf8().constData());
    }
}

void Widget_LocalPlayback_Video::controlBarEnter(bool shown, int barHeight)
{
    m_bCtrlBarShown = shown;
    m_nCtrlBarHeight = barHeight;
    const int label = ui->window->height();
    int height = this->height();
    if (m_pChannel == nullptr) {
        height -= label;
    } else if (shown) {
        height -= label + barHeight;
    }
    // One pixel is left free on each side so that the video does not cover the selection border.
    m_pVideo->setGeometry(1, label, width() - 2, height);
}

// Watches the video without taking its events: the base class's answer is returned, so the video
// still handles them itself.
bool Widget_LocalPlayback_Video::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pVideo) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            emit mouseDoubleClickSignal();
        }
        m_mouse->handleAreaEvent(event);
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_LocalPlayback_Video::mousePressEvent(QMouseEvent* event)
{
    setSelected(true);
    QFrame::mousePressEvent(event);
}

void Widget_LocalPlayback_Video::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
}

void Widget_LocalPlayback_Video::enterEvent(QEvent* event)
{
    // The bar appears only over a window that has files and is playing.
    m_pControlbar->hideControlbar(m_lsRecFile.isEmpty() || !m_bPlaying);
    QFrame::enterEvent(event);
}

void Widget_LocalPlayback_Video::leaveEvent(QEvent* event)
{
    m_pControlbar->hideControlbar(true);
    VNPlayMouseControl::setArrowCursor();
    QFrame::leaveEvent(event);
}

void Widget_LocalPlayback_Video::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the format is checked here; whether the payload names a usable channel is decided on
    // the drop.
    if (event->mimeData() != nullptr && event->mimeData()->hasFormat(QLatin1String(VnTreeView::kDragMimeType))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QFrame::dragEnterEvent(event);
}

void Widget_LocalPlayback_Video::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // A source exists only for drags begun in this application, which matters because the payload
    // carries an address that means nothing in another process. A playing window takes no drop.
    if (data == nullptr || !data->hasFormat(QLatin1String(VnTreeView::kDragMimeType)) || event->source() == nullptr ||
        m_bPlaying) {
        QFrame::dropEvent(event);
        return;
    }
    dropChannel(data->data(QLatin1String(VnTreeView::kDragMimeType)));
}

void Widget_LocalPlayback_Video::dropChannel(const QByteArray& payload)
{
    qint32 kind = 0;
    quint64 address = 0;
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model == nullptr || !VnTreeView::readDragPayload(payload, &kind, &address) ||
        kind != VnTreeView::kDragKindChannel || address == 0) {
        return;
    }
    // The address is compared with the tree's live channels, never followed.
    vnChannelData* channel = nullptr;
    for (vnChannelData* node : model->getmChannel().values()) {
        if (node != nullptr && quint64(reinterpret_cast<quintptr>(node)) == address) {
            channel = node;
            break;
        }
    }
    if (channel == nullptr) {
        return;
    }
    setSelected(true);
    // Set before the request goes out, because repairToUISlot() reads it to decide whether the
    // files found should start playing.
    m_bDragPlay = true;
    // The old channel is unchecked before the new one is checked, so dropping the same channel
    // again leaves it checked.
    if (m_pChannel != nullptr) {
        model->setData(model->indexFromObject(m_pChannel), kUnchecked, vnItemData::kRoleLocalPbCheck);
    }
    model->setData(model->indexFromObject(channel), kChecked, vnItemData::kRoleLocalPbCheck);
    emit dragSearhRequest(channel, m_nWndIndex);
}
