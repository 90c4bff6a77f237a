/*
 * Plays the records of one channel in one window of the playback page. A search hands the window
 * its channel and time range, play() opens a session on the device and keeps its handle, and from
 * then on a timer polls the position while reports arrive as posted events. Speed, sound,
 * recording, capture and zoom act on that handle, and stop() winds them down before it drops the
 * handle. The windows share one selection slot in the index object, and sound and the speed
 * display follow it. Mouse input on the picture serves zoom, fisheye control or dragging the
 * window, and drops bring in another window or a tree node.
 */
#include "Widget_Playback_Video.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "FisheyeControlJson.h"
#include "PreviewFileSaving.h"
#include "SessionRecord.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNCurUserRight.h"
#include "VNDevParamWrap.h"
#include "VNLog.h"
#include "ResFun.h"
#include "VnIndexObject.h"
#include "VnTreeView.h"
#include "Widget_Playback_Controlbar.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_Widget_Playback_Video.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kTextWindowName = 314;
constexpr int kTextNoPlaybackRight = 255;
constexpr int kTextRelayLimit = 996;
constexpr int kTextOtherClientPlays = 1146;
constexpr int kTextDeviceDisconnected = 500;
// A picture that has not moved for this long belongs to a stream that ended with the link
// (a device's link is lost only after several heartbeat intervals without an answer).
constexpr qint64 kStandingStillMs = 5000;
// A standing picture is looked at once a second, so the stop comes up to about a second after the
// limit is reached.
constexpr int kLostLinkWatchMs = 1000;
constexpr int kTextNoReverse = 1147;
constexpr int kTextDecoderFailed = 1227;
constexpr int kTextRecordFailed = 264;
constexpr int kTextRecordStarted = 265;
constexpr int kTextRecordStopFailed = 850;
constexpr int kTextCaptureFailed = 851;
constexpr int kTextZoomNotPlaying = 852;
// A zoom drag counts once the mouse moved this far from the press in both directions; a
// part narrower or lower than the least zoom size (at the whole picture's scale) is not shown.
constexpr int kZoomDragMin = 4;
constexpr int kZoomLeastSize = 10;
constexpr int kPopinfoPlain = 0;
constexpr int kBothRecordSearches = 2;
constexpr int kRelayIdMaxChars = 19;
constexpr int kReverseSteps = 5;

const char* const kPlayTimeFormat = "yyyy-MM-dd hh:mm:ss";
// No caption until a time is known.
const char* const kNoTime = "";
// The selector names the object, so the border is not passed on to child frames; the window has to
// keep that object name for the border to show.
const char* const kSelectedSheet = "QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}";
const char* const kUnselectedSheet = "QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}";

// The label goes into the title, the operation is the text sent to the device.
struct SpeedText {
    const char* label;
    const char* operation;
};

// Speed steps 1 to 9; index 0 stands for every step outside them (normal speed).
const SpeedText kSpeeds[] = {
    {"", "normal"},
    {">>1/16", "16 times slower"},
    {">>1/8", "8 times slower"},
    {">>1/4", "4 times slower"},
    {">>1/2", "2 times slower"},
    {"", "normal"},
    {">>2x", "2 times faster"},
    {">>4x", "4 times faster"},
    {">>8x", "8 times faster"},
    {">>16x", "16 times faster"},
};

// reverse() walks these rows by index, from 0 to 4 and then from 0 again.
const SpeedText kReverseSpeeds[kReverseSteps] = {
    {"<<1x", "1 times reverse"},
    {"<<2x", "2 times reverse"},
    {"<<4x", "4 times reverse"},
    {"<<8x", "8 times reverse"},
    {"<<16x", "16 times reverse"},
};

// Step 7 gives ">>4x" and "4 times faster"; step 0 or 10 falls back to row 0, which is normal
// speed without a label.
const SpeedText& speedText(int step)
{
    return (step >= 1 && step <= 9) ? kSpeeds[step] : kSpeeds[0];
}

// The status text of a session report, or an empty text when the report is not a JSON
// object with a text status.
QString reportStatus(const QDevDataEvent* event)
{
    // The length is checked because the byte array is built from pointer and length, not from a
    // terminated text.
    if (event->data() == nullptr || event->len() <= 0) {
        return QString();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(event->data(), event->len()));
    if (!doc.isObject()) {
        return QString();
    }
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isString() ? status.toString() : QString();
}

} // namespace

Widget_Playback_Video::Widget_Playback_Video(QWidget* parent, VnIndexObject* indexObject)
    : QFrame(parent), m_pIndexObject(indexObject), ui(new Ui::Widget_Playback_Video)
{
    ui->setupUi(this);
    setAcceptDrops(true);
    setMouseTracking(true);

    m_pRelayTimer = new QTimer(this);
    // Fires once per start; startRelayLimit arms it anew for a session that falls under the limit.
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &Widget_Playback_Video::onRelayLimit);

    m_pVideo = new Widget_Video(this);
    m_pVideo->setObjectName(QStringLiteral("video"));
    // Mouse input on the picture goes to the video widget first; the filter lets zoom and fisheye
    // control see it there.
    m_pVideo->installEventFilter(this);
    // The control bar object gets no parent, so the destructor has to delete it; its visible part
    // goes into this window's layout.
    m_pControlbar = new Widget_Playback_Controlbar(nullptr);
    m_pControlbar->hideControlbar(true);
    m_pControlbar->setCurVideoWidget(this);

    ui->verticalLayout->addWidget(m_pVideo);
    ui->verticalLayout->addWidget(m_pControlbar->getVideoControlbar());

    // The time buffer holds an empty, terminated text until the first poll fills it.
    std::memset(m_szTime, 0, sizeof m_szTime);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kPositionPollMs);
    // The timer is set up here but does not run before play() has a session.
    connect(m_pTimer, &QTimer::timeout, this, &Widget_Playback_Video::SetTitelTime);
    m_pLostLinkWatch = new QTimer(this);
    m_pLostLinkWatch->setInterval(kLostLinkWatchMs);
    connect(m_pLostLinkWatch, &QTimer::timeout, this, &Widget_Playback_Video::watchLostLink);
    // Both title texts answer to one style-sheet selector.
    ui->speed->setObjectName(QStringLiteral("datetime"));
    m_strFrameKind = QStringLiteral("normal frame");
}

Widget_Playback_Video::~Widget_Playback_Video()
{
    // The page's slot must not keep a window that is gone.
    if (m_pIndexObject != nullptr && m_pIndexObject->m_pCurSelWnd == this) {
        m_pIndexObject->m_pCurSelWnd = nullptr;
    }
    delete m_pControlbar;
    delete ui;
}

void Widget_Playback_Video::setWndIndex(int index)
{
    m_nWndIndex = index;
    // Indexes count from 0 and titles from 1, so index 0 is shown with the number 1.
    ui->window->setText(LoadStringFromID(kTextWindowName).arg(index + 1));
    // Assistive technology names the window as its title does.
    setAccessibleName(ui->window->text());
}

void Widget_Playback_Video::setChannel(vnChannelData* channel)
{
    // A null channel is stored too, but m_pDev then keeps the device it had. Connections to an
    // earlier channel's device are not undone here, which is why both slots compare the device ID
    // before they act.
    m_pChannel = channel;
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    m_pDev = device->m_dev;
    // Every search hands the window its channel again: one connection per device, so that
    // one logout runs the slot once.
    connect(device, &DeviceIteminfo::DevLogout, this, &Widget_Playback_Video::stopPlayBackStream,
            Qt::UniqueConnection);
    connect(device, &DeviceIteminfo::linkLost, this, &Widget_Playback_Video::deviceLinkLost, Qt::UniqueConnection);
}

void Widget_Playback_Video::setStartRecoedInfo(QString begin, QString end, QString streamType, qulonglong recordType)
{
    // These values are read when play() builds its request, so a running session does not notice a
    // change. The begin time also supplies the date for later jumps and has to follow
    // kPlayTimeFormat.
    m_strBeginTime = begin;
    m_strEndTime = end;
    m_strStreamType = streamType;
    m_nRecType = recordType;
}

void Widget_Playback_Video::showVideoCtrlBar(bool on)
{
    // Switching the bar off also drops the channel, after which play() returns without doing
    // anything until setChannel is called again.
    m_bShowCtrlBar = on;
    if (!on) {
        m_pChannel = nullptr;
    }
}

QString Widget_Playback_Video::StringToInt() const
{
    // Whatever is not exactly "main stream", an empty text included, gives "1".
    return m_strStreamType == QLatin1String("main stream") ? QStringLiteral("0") : QStringLiteral("1");
}

bool Widget_Playback_Video::isSelectWnd() const
{
    // A fisheye window never counts as selected, whatever the shared slot holds.
    return !m_bFisheyeWnd && m_pIndexObject != nullptr && m_pIndexObject->m_pCurSelWnd == this;
}

void Widget_Playback_Video::setSelected(bool on)
{
    if (m_bFisheyeWnd || m_pIndexObject == nullptr) {
        return;
    }
    // The slot is shared by the windows, so the one that holds it is released here before this one
    // takes over. Selecting the window that already holds it just repeats the speed report. With
    // on false, a call on another window releases the holder and leaves the slot empty.
    Widget_Playback_Video* held = m_pIndexObject->m_pCurSelWnd;
    if (held == this) {
        emit updateVideoSpeed(m_bSingle ? kSingleFrameSpeed : m_nSpeed);
        return;
    }
    // The sound follows the selection.
    if (held != nullptr) {
        held->selected(false);
        if (held->m_bSoundOpen) {
            held->closeSound();
        }
    }
    if (!on) {
        m_pIndexObject->m_pCurSelWnd = nullptr;
        return;
    }
    selected(true);
    // The slot is filled before the signals go out, so a handler that asks isSelectWnd gets the
    // new answer.
    m_pIndexObject->m_pCurSelWnd = this;
    emit curIndexChanged(m_nWndIndex);
    emit updateVideoSpeed(m_nSpeed);
}

void Widget_Playback_Video::selected(bool on)
{
    setStyleSheet(QLatin1String(on ? kSelectedSheet : kUnselectedSheet));
}

void Widget_Playback_Video::hideTitleBar()
{
    ui->titlebar->hide();
}

void Widget_Playback_Video::closeWnd()
{
    // This ends the record searches; a running session is left to stop().
    if (m_pChannel != nullptr) {
        m_pChannel->stopRemoteRecordSearch(m_pDev, kBothRecordSearches);
    }
}

void Widget_Playback_Video::play()
{
    // A window without records stays silent, whereas a missing playback right is told to the
    // operator below.
    if (m_pChannel == nullptr || m_pTimeCtrl == nullptr || m_pTimeCtrl->getAllRecFilesCount(m_nWndIndex) == 0) {
        return;
    }
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    if (rights == nullptr || !rights->isPermissionChannelPlayback(m_pChannel)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoPlaybackRight);
        return;
    }
    // A handle means that a session is already open, so a second call does not start another.
    if (m_pHandle != nullptr || m_pDev == nullptr) {
        return;
    }
    QJsonObject request;
    // QJsonValue has no constructor for unsigned 64-bit numbers, hence the conversion to double,
    // which is exact for whole numbers up to 2^53.
    request.insert(QStringLiteral("channel"), double(m_pChannel->m_nChannelNo));
    request.insert(QStringLiteral("record type"), double(m_nRecType));
    request.insert(QStringLiteral("stream type"), m_strStreamType);
    request.insert(QStringLiteral("begin time"), m_strBeginTime);
    request.insert(QStringLiteral("end time"), m_strEndTime);
    request.insert(QStringLiteral("sync play"), m_bSyncPlay);
    // The array is a named local so that the pointer taken from it below stays valid through
    // startRemotePlay.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params = makeStreamParams(this, this, json.constData(), static_cast<QWidget*>(m_pVideo));
    params.drawCallback = &Widget_Playback_Video::drawCallback;
    m_pHandle = m_pDev->startRemotePlay(params);
    // Nothing has been changed yet at this point, so a refused start leaves the window as it was.
    if (m_pHandle == nullptr) {
        return;
    }
    VNLog::StartRemotePlaybackOperation(m_pChannel);
    m_bPlaying = true;
    m_bPause = false;
    // The standstill clock starts with the session, which gives the first picture the full five
    // seconds to appear.
    m_pictureMoved.start();
    m_pTimer->start();
    m_pVideo->setRender(true);
    m_pTimeCtrl->ShowPointer(m_nWndIndex, true, m_bSyncPlay);
    m_nPlayState = kNormal;
    if (isSelectWnd()) {
        emit updateVideoSpeed(m_nSpeed);
    }
    startRelayLimit();
}

void Widget_Playback_Video::startRelayLimit()
{
    // The limit is armed for a device whose ID begins with VNV in either case, has at most 19
    // characters and whose relay mode is 1. Other sessions run without it.
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    const QString& id = device->P2PID;
    if (id.startsWith(QLatin1String("VNV"), Qt::CaseInsensitive) && id.size() <= kRelayIdMaxChars &&
        device->m_relayMode == 1) {
        m_pRelayTimer->start(m_nRelayLimitMs);
    }
}

void Widget_Playback_Video::onRelayLimit()
{
    // The session may have ended by the time the timeout is handled; then there is neither a
    // message nor a stop.
    if (m_pHandle == nullptr) {
        return;
    }
    if (Model_MsgHelper* helper = Msg()) {
        helper->Popinfo(LoadStringFromID(kTextRelayLimit), kPopinfoPlain);
    }
    stop();
}

void Widget_Playback_Video::SetTitelTime()
{
    if (!m_bPlaying || m_pDev == nullptr) {
        return;
    }
    // When the device cannot tell the time, the last caption stays and the standstill clock runs
    // on.
    if (m_pDev->getRemotePlayTime(m_pHandle, m_szTime, int(sizeof m_szTime)) < 0) {
        return;
    }
    // strnlen stops at the end of the buffer, so a time that fills it without a terminator is
    // still read within bounds.
    const QString text = QString::fromUtf8(m_szTime, int(strnlen(m_szTime, sizeof m_szTime)));
    // A changed time text is the sign that the picture moves; standingStill() measures from this
    // moment.
    if (text != ui->datetime->text()) {
        m_pictureMoved.start();
    }
    ui->datetime->setText(text);
    const QTime time = QDateTime::fromString(text, QLatin1String(kPlayTimeFormat)).time();
    // A text that does not parse leaves the pointer where it is. In synchronised play this window
    // does not move the pointer.
    if (time.isValid() && m_pTimeCtrl != nullptr && !m_bSyncPlay) {
        m_pTimeCtrl->SetPointerPos(m_nWndIndex, time.hour(), time.minute(), time.second(), false);
    }
}

void Widget_Playback_Video::stop()
{
    // The mark tells restorePlay that a stop interrupted playing. Stopping a window that does not
    // play clears it, so a second stop right after the first also cancels the resumption.
    if (!m_bPlaying) {
        m_bStopped = false;
        return;
    }
    m_bStopped = true;
    m_pLostLinkWatch->stop();
    // A relay cap belongs to the session it was started for: a later session of this window
    // must not be stopped by it.
    m_pRelayTimer->stop();
    // Sound, recording and zoom are ended first because closeSound and sendZoomView need the
    // handle, and record and videoZoom test m_bPlaying. After the lines below, these calls would
    // return without telling the device.
    if (m_bSoundOpen) {
        closeSound();
    }
    if (m_bRecording) {
        // record() is a toggle, so with a recording running this call ends it.
        record();
    }
    if (m_bZoom) {
        videoZoom();
    }
    m_bPlaying = false;
    m_bPause = false;
    m_bFisheyeMouse = false;
    m_nSpeed = kNormalSpeed;
    m_nSlowSpeed = kNormalSpeed;
    m_nFastSpeed = kNormalSpeed;
    m_nPlayState = kStopped;
    m_pVideo->setRender(false);
    if (m_pDev != nullptr) {
        // A synchronised window's session belongs to the page's synchronised session.
        if (!m_bSyncPlay) {
            m_pDev->stopRemotePlay(m_pHandle);
        }
        if (m_pChannel != nullptr) {
            VNLog::StopRemotePlaybackOperation(m_pChannel);
        }
    }
    // The caption is saved before it is cleared below; restorePlay jumps to this time.
    m_strLastTime = ui->datetime->text();
    m_pTimer->stop();
    // From here on, queued status events are dropped by customEvent and drawCallback draws
    // nothing.
    m_pHandle = nullptr;
    ui->speed->setText(QString());
    ui->datetime->setText(QLatin1String(kNoTime));
    if (m_pTimeCtrl != nullptr) {
        m_pTimeCtrl->ShowPointer(m_nWndIndex, false, m_bSyncPlay);
        // The pointer goes back to midnight, ready for the next session.
        m_pTimeCtrl->SetPointerPos(m_nWndIndex, 0, 0, 0, m_bSyncPlay);
    }
    reportSpeed(m_nSpeed);
}

void Widget_Playback_Video::restorePlay()
{
    // Playing resumes just where stop() interrupted it. The jump is made after play() because it
    // needs the new handle; when play() refuses, there is none and the jump is left out.
    if (m_pDev == nullptr || !m_bStopped) {
        return;
    }
    play();
    if (m_pHandle != nullptr) {
        m_pDev->switchRemotePlayTime(m_pHandle, m_strLastTime.toUtf8().constData());
    }
}

void Widget_Playback_Video::reportSpeed(int step)
{
    // A fisheye window reports through its own signal regardless of the selection; another window
    // reports while it is selected, so that the shared speed display is not changed by a window in
    // the background.
    if (m_bFisheyeWnd) {
        emit updateFisheyeWidgetSpeed(uchar(step));
    } else if (isSelectWnd()) {
        emit updateVideoSpeed(uint(step));
    }
}

int Widget_Playback_Video::sendOperation(const QString& type)
{
    // Builds {"operation type": type} and returns the device's answer. m_pDev is not tested here,
    // so the caller must have done that.
    QJsonObject operation;
    operation.insert(QStringLiteral("operation type"), type);
    return m_pDev->setPlayMode(m_pHandle, QJsonDocument(operation).toJson(QJsonDocument::Compact).constData());
}

int Widget_Playback_Video::setSpeedOrder()
{
    if (m_pDev == nullptr) {
        return -1;
    }
    // Sends the step held in m_nSpeed, so the caller sets that first. With 8 the device gets "8
    // times faster" and the title shows ">>8x"; on a negative answer the title and play state stay
    // as they were.
    const SpeedText& speed = speedText(m_nSpeed);
    const int result = sendOperation(QLatin1String(speed.operation));
    if (result >= 0) {
        ui->speed->setText(QLatin1String(speed.label));
        m_nPlayState = kChanged;
        reportSpeed(m_nSpeed);
    }
    return result;
}

int Widget_Playback_Video::setSpeedOrderEx(bool faster)
{
    // Works on the direction's own step instead of m_nSpeed and does not report the speed. Normal
    // speed lies in neither range and gives -1 without a request.
    const int step = faster ? m_nFastSpeed : m_nSlowSpeed;
    const bool inRange = faster ? (step >= 6 && step <= 9) : (step >= 1 && step <= 4);
    if (!inRange || m_pDev == nullptr) {
        return -1;
    }
    const SpeedText& speed = speedText(step);
    const int result = sendOperation(QLatin1String(speed.operation));
    if (result == 0) {
        ui->speed->setText(QLatin1String(speed.label));
        m_nPlayState = kChanged;
    }
    return result;
}

void Widget_Playback_Video::setVideoSpeed(uchar step)
{
    if (!m_bPlaying || m_pChannel == nullptr) {
        return;
    }
    // setSpeedOrder reads m_nSpeed, so the new step is written first and taken back if it is out
    // of range or refused. The range tests come first in the condition, so step 0 is never sent.
    const int old = m_nSpeed;
    m_nSpeed = step;
    if (step < 1 || step > kSingleFrameSpeed || setSpeedOrder() < 0) {
        m_nSpeed = old;
    } else {
        m_bSingle = false;
    }
}

int Widget_Playback_Video::faster()
{
    return stepSpeed(true);
}

int Widget_Playback_Video::slower()
{
    return stepSpeed(false);
}

int Widget_Playback_Video::stepSpeed(bool faster)
{
    if (!m_bPlaying || m_pChannel == nullptr) {
        return -1;
    }
    // Each direction walks its own sequence (2x to 16x, 1/2 to 1/16) and starts the other's
    // afresh; after its last step a sequence begins again.
    int& step = faster ? m_nFastSpeed : m_nSlowSpeed;
    // Normal is step 5, so the first faster step is 6 (2x) and the first slower one is 4 (1/2).
    // Repeated calls give 6, 7, 8, 9 and 6 again, or 4, 3, 2, 1 and 4 again.
    const int first = faster ? kNormalSpeed + 1 : kNormalSpeed - 1;
    int old = step;
    // Single-frame mode counts as normal speed, so the next step is the first one of the chosen
    // direction.
    if (m_bSingle) {
        m_bSingle = false;
        step = kNormalSpeed;
        old = kNormalSpeed;
    }
    // Set by normalPlay(): after 4x and a return to normal, the next faster call gives 2x instead
    // of 8x.
    if (m_bRestart) {
        step = first;
        m_bRestart = false;
    } else if (faster) {
        step = old >= 9 ? first : old + 1;
    } else {
        step = old <= 1 ? first : old - 1;
    }
    (faster ? m_nSlowSpeed : m_nFastSpeed) = kNormalSpeed;
    // The other direction has been reset by now and stays so even if the device refuses; the step
    // of this direction is put back below.
    const int result = setSpeedOrderEx(faster);
    if (result < 0) {
        step = old;
    }
    return result;
}

int Widget_Playback_Video::normalPlay()
{
    if (!m_bPlaying || m_pDev == nullptr) {
        return -1;
    }
    // The mark is set before the request and stays set if the device refuses. The step counters
    // are left alone, since the next stepSpeed call overrides the one it uses.
    m_bRestart = true;
    const int result = sendOperation(QStringLiteral("normal"));
    if (result == 0) {
        m_nPlayState = kNormal;
        ui->speed->setText(QString());
    }
    return result;
}

void Widget_Playback_Video::pause(QString type)
{
    if (!m_bPlaying || m_pChannel == nullptr || m_pDev == nullptr) {
        return;
    }
    if (sendOperation(type) < 0) {
        return;
    }
    // The type is sent as the operation itself: "normal" resumes, and another accepted text counts
    // as a pause. A refusal has returned above with the state unchanged.
    if (type == QLatin1String("normal")) {
        m_bPause = false;
    } else {
        m_bPause = true;
        m_nPlayState = kChanged;
    }
}

int Widget_Playback_Video::single()
{
    if (m_pChannel == nullptr || m_pDev == nullptr || m_pHandle == nullptr) {
        return -1;
    }
    // The device is put back to normal before the single frame is asked for. The answer to the
    // first request is not looked at; the second one decides the result.
    sendOperation(QStringLiteral("normal"));
    const int result = sendOperation(QStringLiteral("single frame"));
    if (result != 0) {
        return result;
    }
    ui->speed->setText(QStringLiteral(">>>"));
    m_nPlayState = kChanged;
    if (m_bFisheyeWnd) {
        // A fisheye window reports on each successful call. A selected window reports on the first
        // frame and then stays quiet until m_bSingle is cleared by a speed change.
        emit updateFisheyeWidgetSpeed(uchar(kSingleFrameSpeed));
    } else if (isSelectWnd() && !m_bSingle) {
        m_bSingle = true;
        emit updateVideoSpeed(kSingleFrameSpeed);
    }
    return result;
}

int Widget_Playback_Video::reverse()
{
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    if (m_pHandle == nullptr || device == nullptr) {
        return -1;
    }
    if (device->m_paramWrap == nullptr || !device->m_paramWrap->isSupportRemotePlaybackReverse()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoReverse);
        return -1;
    }
    // The index is checked before it is used on kReverseSpeeds.
    if (m_pDev == nullptr || m_nReverseStep < 0 || m_nReverseStep >= kReverseSteps) {
        return -1;
    }
    const SpeedText& speed = kReverseSpeeds[m_nReverseStep];
    const int result = sendOperation(QLatin1String(speed.operation));
    if (result == 0) {
        // The step advances after an accepted request, so a refused one is tried again by the next
        // call. After "16 times reverse" (index 4) it returns to 0, "1 times reverse".
        m_nReverseStep = (m_nReverseStep + 1) % kReverseSteps;
        ui->speed->setText(QLatin1String(speed.label));
        m_nPlayState = kChanged;
    }
    return result;
}

void Widget_Playback_Video::changeVideoPlayTime(QTime time)
{
    // A time the time control does not accept for this window is ignored, and playing is not
    // started for it.
    if (m_pTimeCtrl == nullptr || !m_pTimeCtrl->IsValidTime(m_nWndIndex, time)) {
        return;
    }
    if (!m_bPlaying) {
        play();
    }
    // The time control supplies a time of day without a date; the date is taken from the begin
    // time of the search.
    QDateTime target = QDateTime::fromString(m_strBeginTime, QLatin1String(kPlayTimeFormat));
    target.setTime(time);
    if (m_pDev != nullptr) {
        m_pDev->switchRemotePlayTime(m_pHandle, target.toString(QLatin1String(kPlayTimeFormat)).toUtf8().constData());
    }
}

void Widget_Playback_Video::openSound()
{
    if (m_pChannel == nullptr || m_pHandle == nullptr || m_pDev == nullptr) {
        return;
    }
    // The flag and the signal follow the device's answer: a refusal leaves the sound marked as
    // closed.
    if (m_pDev->soundControl(m_pHandle, 1) == 0) {
        m_bSoundOpen = true;
        emit updateVideoSound(true);
    }
}

void Widget_Playback_Video::closeSound()
{
    if (m_pChannel == nullptr || m_pHandle == nullptr || m_pDev == nullptr) {
        return;
    }
    // The flag is cleared on success alone. The call needs channel and handle, so it has to come
    // before either is dropped.
    if (m_pDev->soundControl(m_pHandle, 0) == 0) {
        m_bSoundOpen = false;
        emit updateVideoSound(false);
    }
}

void Widget_Playback_Video::setVolume(int volume)
{
    // The volume is passed on and not kept, so a call without a session is lost.
    if (m_pChannel != nullptr && m_pHandle != nullptr && m_pDev != nullptr) {
        m_pDev->setVolume(m_pHandle, volume);
    }
}

QDateTime Widget_Playback_Video::shownPosition() const
{
    // Reads the position back from the caption. The result is invalid while the caption is empty,
    // as it is after stop().
    return QDateTime::fromString(ui->datetime->text(), QLatin1String(kPlayTimeFormat));
}

void Widget_Playback_Video::record()
{
    // One method starts and ends a recording, and m_bRecording decides which. Ways out below this
    // test emit updateVideoRecord, so that a listener's button shows the true state even after a
    // refusal.
    if (m_pChannel == nullptr || !m_bPlaying || m_pDev == nullptr || m_pHandle == nullptr) {
        return;
    }
    if (m_bRecording) {
        // A refused stop keeps both files: what was written before may well be a whole recording.
        if (m_pDev->stopRecord(m_pHandle) == -1) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextRecordStopFailed);
        } else {
            Msg()->Popup(m_strRecordPath, 2, true, false, 3000, true);
        }
        // The window counts the recording as ended whether or not the device confirmed it.
        m_bRecording = false;
        emit updateVideoRecord(false);
        return;
    }
    // A non-empty text is the reason why the folder cannot be used, and is shown as it is.
    const QString refusal = FileSearch::folderRefusal(FileSearch::PlaybackRecord, shownPosition());
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        emit updateVideoRecord(false);
        return;
    }
    // The file is named after the playback position, not after the clock.
    const QString file =
        FileSearch::getRecordFileName(shownPosition(), m_pChannel, FileSearch::PlaybackRecord, false);
    m_bRecording = false;
    if (file.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextRecordFailed);
        emit updateVideoRecord(false);
        return;
    }
    // The path is kept in a member because the popup at the end of the recording shows it.
    m_strRecordPath = file;
    m_strPicPath = PreviewFileSaving::recordPictureName(file);
    QJsonObject request;
    request.insert(QStringLiteral("file name"), m_strRecordPath);
    request.insert(QStringLiteral("picture name"), m_strPicPath);
    request.insert(QStringLiteral("max single file size"), qint64(Model_ServiceLocator::getVideoMaxSize()));
    if (m_pDev->startRecord(m_pHandle, QJsonDocument(request).toJson().constData()) == -1) {
        PreviewFileSaving::sayFailed(true, kTextRecordFailed, file);
    } else {
        m_bRecording = true;
        *Msg() << ToastKind::Success << LoadStringFromID(kTextRecordStarted);
    }
    emit updateVideoRecord(m_bRecording);
}

void Widget_Playback_Video::capture()
{
    if (m_pChannel == nullptr || !m_bPlaying || m_pDev == nullptr) {
        return;
    }
    // The folder and file name go by the playback position, as they do for recordings.
    const QString refusal = FileSearch::folderRefusal(FileSearch::PlaybackCapture, shownPosition());
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        return;
    }
    const QString picture =
        FileSearch::getCaptureFileName(shownPosition(), m_pChannel, FileSearch::PlaybackCapture, false, false);
    if (picture.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextCaptureFailed);
        return;
    }
    const QJsonObject request{{QStringLiteral("picture name"), picture}};
    if (m_pDev->capturePictureByLocal(m_pHandle, QJsonDocument(request).toJson().constData()) == -1) {
        // A failed capture must not leave a partial picture under this name.
        QFile::remove(picture);
        PreviewFileSaving::sayFailed(false, kTextCaptureFailed, picture);
        return;
    }
    Msg()->Popup(picture, 1, true, false, 3000, true);
}

void Widget_Playback_Video::videoZoom()
{
    if (!m_bPlaying) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextZoomNotPlaying);
        return;
    }
    // The second call turns zoom off: the view is emptied and sent, which brings back the whole
    // picture. m_bPlaying has to be true for this, so stop() calls it before clearing that flag.
    if (m_bZoom) {
        m_bZoom = false;
        m_zoomRect = QRect();
        m_pressPoint = QPoint();
        m_lastPoint = QPoint();
        m_zoomView = QRect();
        sendZoomView();
        m_pVideo->unsetCursor();
        return;
    }
    m_bZoom = true;
    // Zoom and fisheye control use the same mouse input, so switching one on switches the other
    // off.
    m_bFisheyeMouse = false;
    const QPixmap picture(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon"), true, QStringLiteral("svg")));
    // The hot spot is the centre of the icon, so a selection starts in the middle of the cursor.
    m_pVideo->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
}

void Widget_Playback_Video::sendZoomView()
{
    if (m_pDev == nullptr || m_pHandle == nullptr) {
        return;
    }
    const float width = float(qMax(1, m_pVideo->width()));
    const float height = float(qMax(1, m_pVideo->height()));
    // The device gets fractions of the video widget. An empty QRect has right and bottom -1, which
    // is turned into 1.0 and so means the whole picture. In a 400 by 200 widget, a view at (100,
    // 50) of 200 by 100 gives left 0.25 and, since Qt's right edge is 299, right 0.7475.
    const vn_rect area{float(m_zoomView.left()) / width, float(m_zoomView.top()) / height,
                       m_zoomView.right() == -1 ? 1.0f : float(m_zoomView.right()) / width,
                       m_zoomView.bottom() == -1 ? 1.0f : float(m_zoomView.bottom()) / height};
    m_pDev->setViewArea(m_pHandle, &area);
}

void Widget_Playback_Video::zoomEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressPoint = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        // Both points start equal, and zoomRelease takes them for a click if they still are.
        m_lastPoint = m_pressPoint;
        m_bPress = true;
        break;
    case QEvent::MouseMove: {
        if (!m_bPress) {
            break;
        }
        const QPoint at = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        const int dx = std::abs(m_pressPoint.x() - at.x());
        const int dy = std::abs(m_pressPoint.y() - at.y());
        // Movement below the minimum in either direction leaves m_lastPoint on the press point, so
        // releasing there still counts as a click.
        if (dx < kZoomDragMin || dy < kZoomDragMin) {
            break;
        }
        // Moves of at most two pixels in both directions since the last accepted point do not
        // change the selection.
        if (std::abs(at.x() - m_lastPoint.x()) <= 2 && std::abs(at.y() - m_lastPoint.y()) < 3) {
            break;
        }
        m_lastPoint = at;
        // Taking the smaller coordinates lets the drag run in any direction: from (60, 40) to (10,
        // 10) gives a corner at (10, 10) and a size of 50 by 30.
        m_zoomRect = QRect(std::min(at.x(), m_pressPoint.x()), std::min(at.y(), m_pressPoint.y()), dx, dy);
        break;
    }
    case QEvent::MouseButtonRelease:
        zoomRelease();
        break;
    default:
        break;
    }
}

void Widget_Playback_Video::zoomRelease()
{
    if (m_pressPoint == m_lastPoint && m_bZoom) {
        // A click shows the whole picture again.
        m_zoomRect = QRect();
        m_zoomView = QRect();
        sendZoomView();
        return;
    }
    m_bPress = false;
    const int sw = m_zoomRect.width();
    const int sh = m_zoomRect.height();
    // Without a selection the view returns to the whole picture; with a selection and no view yet,
    // pixels on screen and pixels of the whole picture agree, so the selection becomes the view.
    if (sw == 0 && sh == 0) {
        m_zoomView = QRect();
    } else if (m_zoomView.width() == 0 && m_zoomView.height() == 0) {
        m_zoomView = m_zoomRect;
    } else {
        // The selection is in pixels of the part shown; the view is kept at the whole
        // picture's scale.
        const float kx = float(m_zoomView.width()) / float(qMax(1, m_pVideo->width()));
        const float ky = float(m_zoomView.height()) / float(qMax(1, m_pVideo->height()));
        // In a 400 by 200 widget showing the view (100, 50) of 200 by 100, both factors are 0.5. A
        // selection at (40, 20) of 100 by 60 then becomes a view at (120, 60) of 50 by 30.
        const int nw = int(float(sw) * kx);
        const int nh = int(float(sh) * ky);
        // A part below the least size leaves the present view in place, which is then sent again.
        if (nw >= kZoomLeastSize && nh >= kZoomLeastSize) {
            m_zoomView = QRect(m_zoomView.left() + int(float(m_zoomRect.left()) * kx),
                               m_zoomView.top() + int(float(m_zoomRect.top()) * ky), nw, nh);
        }
    }
    sendZoomView();
    m_zoomRect = QRect();
}

void Widget_Playback_Video::openFisheyeMode()
{
    m_bZoom = false;
    m_bFisheyeMouse = true;
}

void Widget_Playback_Video::setFisheyeModeRsp(int mode)
{
    // The mode has to be the number of a vnFISHEYE_COMB_TYPE_E value; without a session the call
    // has no effect.
    if (m_bPlaying && m_pHandle != nullptr && m_pDev != nullptr) {
        m_pDev->setFisheyeMode(m_pHandle, vnFISHEYE_COMB_TYPE_E(mode));
    }
}

void Widget_Playback_Video::fisheyeEvent(QEvent* event)
{
    if (m_pDev == nullptr) {
        return;
    }
    QString flag;
    int wheelDelta = 0;
    // The pointer stays null except for a wheel event, so that no wheel can be told from a wheel
    // delta of 0.
    const int* delta = nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The point is stored by press and move alone. Release, double click and wheel send the
        // last one stored.
        m_pressPoint = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        m_lastPoint = m_pressPoint;
        flag = QStringLiteral("mouse lbutton down");
        break;
    case QEvent::MouseButtonRelease:
        flag = QStringLiteral("mouse lbutton up");
        break;
    case QEvent::MouseButtonDblClick: {
        // Another button's double click still sends its position, without a flag.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::RightButton) flag = QStringLiteral("mouse rbutton dbclick");
        if (button == Qt::LeftButton) flag = QStringLiteral("mouse lbutton dbclick");
        break;
    }
    case QEvent::MouseMove:
        m_lastPoint = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        flag = QStringLiteral("mouse move");
        break;
    case QEvent::Wheel:
        flag = QStringLiteral("mouse wheel");
        wheelDelta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        delta = &wheelDelta;
        break;
    default:
        // Other events of the video widget, such as paint or resize, end here and are not sent.
        return;
    }
    const QByteArray text = FisheyeControlJson::mouse(flag, m_lastPoint, m_pVideo->size(), delta);
    if (!text.isEmpty()) {
        m_pDev->mouseCtrFisheye(m_pHandle, text.constData());
    }
}

void Widget_Playback_Video::drawCallback(void* context, void* user)
{
    Q_UNUSED(context);
    // play() passed this window as the session's user, and the session record carries it here. As
    // a static function it has to reach its state through that pointer.
    auto* record = static_cast<SessionRecord*>(user);
    auto* window = record != nullptr ? static_cast<Widget_Playback_Video*>(record->user) : nullptr;
    if (window == nullptr || !window->m_bZoom || window->m_pHandle == nullptr || window->m_pDev == nullptr) {
        return;
    }
    const float width = float(qMax(1, window->m_pVideo->width()));
    const float height = float(qMax(1, window->m_pVideo->height()));
    const QRect& selection = window->m_zoomRect;
    // The selection is drawn in fractions of the video widget, the same units sendZoomView uses.
    const vn_rect rect{float(selection.left()) / width, float(selection.top()) / height,
                       float(selection.right()) / width, float(selection.bottom()) / height};
    const vn_color red{1.0f, 0.0f, 0.0f};
    window->m_pDev->drawRect(window->m_pHandle, red, &rect, 1);
}

void Widget_Playback_Video::setSyncPlaySpeed(QString text)
{
    // Just the caption changes; the synchronised speed does not enter this window's own step
    // counters.
    if (m_bPlaying) {
        ui->speed->setText(text);
    }
}

void Widget_Playback_Video::customEvent(QEvent* event)
{
    // The cast to QDevDataEvent below relies on this test of the event type.
    if (int(event->type()) != kPlayStatusEvent) {
        return;
    }
    // Reports of a session this window has closed were posted before the close.
    if (m_pHandle == nullptr) {
        return;
    }
    const QString status = reportStatus(static_cast<QDevDataEvent*>(event));
    qDebug() << "playback window" << m_nWndIndex << "status:" << status;
    if (!status.isEmpty()) {
        onStatus(status);
    }
}

void Widget_Playback_Video::onStatus(const QString& status)
{
    // Zero stands for no message. "file play end" keeps it and goes on to the stop without a
    // toast, while a status not known here returns.
    int toast = 0;
    if (status == QLatin1String("device playback")) {
        toast = kTextOtherClientPlays;
    } else if (status == QLatin1String("create decoder failed")) {
        toast = kTextDecoderFailed;
    } else if (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame")) {
        // Frame reports never end the session. A fisheye window remembers the last kind, which
        // starts as "normal frame", and signals the change from normal to fisheye but not the way
        // back.
        if (m_bFisheyeWnd && status != m_strFrameKind) {
            const bool turnedFisheye = status == QLatin1String("fisheye frame");
            m_strFrameKind = status;
            if (turnedFisheye) {
                emit fisheyeModeFrameChanged();
            }
        }
        return;
    } else if (status != QLatin1String("file play end")) {
        return;
    }
    if (toast != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(toast);
    }
    // A synchronised window is not stopped by its own report, because its session belongs to the
    // page.
    if (!m_bSyncPlay) {
        stop();
        emit otherClientPbNow();
    }
}

void Widget_Playback_Video::stopPlayBackStream(qulonglong devID, int chNo)
{
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    // Channel -1 stands for the whole device. The ID is compared because a device the window
    // showed earlier may still be connected to this slot.
    if (device == nullptr || device->ID != devID || (chNo != -1 && quint64(chNo) != m_pChannel->m_nChannelNo)) {
        return;
    }
    m_pTimer->stop();
    // The channel is dropped after this, since closing the sound, ending a recording and the log
    // entry in stop() need it.
    stop();
    m_pChannel->stopRemoteRecordSearch(m_pDev, kBothRecordSearches);
    m_pChannel = nullptr;
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->removePbCkChannel(int(devID), chNo);
        }
    }
    if (m_pTimeCtrl != nullptr) {
        m_bShowCtrlBar = false;
        m_pTimeCtrl->ClearWndRecFile(m_nWndIndex);
    }
    emit updatePbPlayState();
}

void Widget_Playback_Video::deviceLinkLost(qulonglong devID)
{
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    if (device == nullptr || device->ID != devID || !m_bPlaying) {
        return;
    }
    // A lost link does not stop a picture that still moves. If the last movement was two seconds
    // ago, the watch starts and stops the window after about three more seconds without movement.
    if (standingStill()) {
        stopForLostDevice();
    } else {
        m_pLostLinkWatch->start();
    }
}

void Widget_Playback_Video::watchLostLink()
{
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    // The watch ends once the window no longer plays, has no channel or device, or the link is
    // back; playing then goes on untouched.
    if (!m_bPlaying || device == nullptr || device->linkUp()) {
        m_pLostLinkWatch->stop();
        return;
    }
    if (standingStill()) {
        stopForLostDevice();
    }
}

bool Widget_Playback_Video::standingStill() const
{
    // A clock that was never started counts as standing still.
    return !m_pictureMoved.isValid() || m_pictureMoved.elapsed() >= kStandingStillMs;
}

void Widget_Playback_Video::stopForLostDevice()
{
    // Nothing more comes of the session: a frozen picture must not pass for a playing one.
    // The channel and its records stay, so that the window plays again once the device is back.
    m_pTimer->stop();
    // stop() also ends the lost-link watch, so the notice below comes once.
    stop();
    emit updatePbPlayState();
    *Msg() << ToastKind::Notice << LoadStringFromID(kTextDeviceDisconnected);
}

void Widget_Playback_Video::controlBarEnter(bool shown, int stripHeight)
{
    m_bCtrlBarShown = shown;
    m_nCtrlBarHeight = stripHeight;
    const int title = ui->window->height();
    int bottom = height() - 1;
    if (m_pChannel != nullptr) {
        // With the strip shown, a height of 300 and a strip of 40 put the bottom at 259. With it
        // hidden, a title of 20 gives 319, so the video keeps the full 300 pixels and its lower
        // end lies outside the window.
        bottom = shown ? height() - stripHeight - 1 : title + height() - 1;
    }
    // Both corners belong to the rectangle; x from 1 to width - 2 leaves one pixel for the border
    // on each side.
    m_pVideo->setGeometry(QRect(QPoint(1, title), QPoint(width() - 2, bottom)));
}

bool Widget_Playback_Video::eventFilter(QObject* watched, QEvent* event)
{
    // Zoom comes before fisheye control when both flags are set. The event is watched and not
    // consumed, so the video widget still gets it afterwards.
    if (watched == m_pVideo && m_bZoom) {
        zoomEvent(event);
    } else if (watched == m_pVideo && m_bFisheyeMouse) {
        fisheyeEvent(event);
    }
    if (watched == m_pVideo && !m_bZoom && !m_bFisheyeMouse && event->type() == QEvent::MouseButtonDblClick) {
        // The first press of a double click has set the flag; clearing it keeps a following move
        // from starting a window drag.
        m_bPress = false;
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent* event)
{
    // A press of any button selects the window; the left one also prepares a drag.
    setSelected(true);
    if (event->button() == Qt::LeftButton) {
        m_dragStart = event->pos();
        m_bPress = true;
        return;
    }
    QFrame::mousePressEvent(event);
}

void Widget_Playback_Video::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    emit mouseDoubleClickSignal();
}

void Widget_Playback_Video::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves also arrive without a button held.
    if ((event->buttons() & Qt::LeftButton) == 0) {
        event->ignore();
        return;
    }
    // During zoom and fisheye control a drag belongs to the picture and must not carry the window
    // away.
    if (!m_bPress || m_bZoom || m_bFisheyeMouse) {
        return;
    }
    if ((event->localPos().toPoint() - m_dragStart).manhattanLength() < QApplication::startDragDistance()) {
        event->ignore();
        return;
    }
    // The payload is this window's address as raw bytes without a length prefix. dropEvent checks
    // that size and looks the address up among the windows it knows.
    const auto address = quint64(reinterpret_cast<quintptr>(this));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData(reinterpret_cast<const char*>(&address), int(sizeof address));
    auto* mime = new QMimeData;
    // The drag object takes ownership of the mime data set on it below.
    mime->setData(QLatin1String(kWindowDragMimeType), bytes);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture(ResFun::GetPngResUrlByName(QStringLiteral("preview/ChannelTree"), true, QStringLiteral("svg")));
    if (!picture.isNull()) {
        drag->setPixmap(picture.scaledToHeight(30));
    }
    drag->setHotSpot(QPoint(20, 13));
    // exec returns when the drag is over, so a drop on another window has been handled before the
    // next line runs.
    drag->exec(Qt::MoveAction);
    event->ignore();
}

void Widget_Playback_Video::enterEvent(QEvent* event)
{
    // The bar appears when the window has records and is playing; otherwise it stays hidden under
    // the mouse as well.
    const bool noFiles = m_pTimeCtrl == nullptr || m_pTimeCtrl->getAllRecFilesCount(m_nWndIndex) == 0;
    m_pControlbar->hideControlbar(noFiles || !m_bPlaying);
    QFrame::enterEvent(event);
}

void Widget_Playback_Video::leaveEvent(QEvent* event)
{
    m_pControlbar->hideControlbar(true);
    Widget_Playback_Controlbar::overrideCursor(QCursor(Qt::ArrowCursor));
    QFrame::leaveEvent(event);
}

namespace {

QObject* dragSourceOf(const QDropEvent* event)
{
    return event->source();
}

// One function serves all windows; setDropSourceFn replaces it, and passing null restores the
// event's own source.
Widget_Playback_Video::DropSourceFn g_dropSource = &dragSourceOf;

bool acceptedDrag(const QMimeData* data)
{
    // Two kinds of payload are taken: a dragged window and a node of the device tree.
    return data != nullptr
           && (data->hasFormat(QLatin1String(Widget_Playback_Video::kWindowDragMimeType))
               || data->hasFormat(QLatin1String(VnTreeView::kDragMimeType)));
}

// The tree model's live node at a dropped address; the address is compared, never followed.
template <typename Node>
Node* liveNode(const QList<Node*>& nodes, quint64 address)
{
    for (Node* node : nodes) {
        if (node != nullptr && quint64(reinterpret_cast<quintptr>(node)) == address) {
            return node;
        }
    }
    return nullptr;
}

void tickChannel(vnTreeModel* model, vnChannelData* channel, int state)
{
    model->setData(model->indexFromObject(channel), state, vnItemData::kRolePbWindowCheck);
}

}  // namespace

const char* const Widget_Playback_Video::kWindowDragMimeType = "plaback-video-drag";

void Widget_Playback_Video::setDropSourceFn(DropSourceFn fn)
{
    g_dropSource = fn != nullptr ? fn : &dragSourceOf;
}

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptedDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        // Qt delivers move and drop events to a widget that has accepted the enter event.
        event->accept();
    } else {
        event->ignore();
    }
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptedDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void Widget_Playback_Video::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data == nullptr) {
        event->ignore();
        return;
    }
    if (data->hasFormat(QLatin1String(kWindowDragMimeType))) {
        const QByteArray bytes = data->data(QLatin1String(kWindowDragMimeType));
        quint64 address = 0;
        // The size must match exactly before the bytes are copied into the address.
        if (bytes.size() != int(sizeof address)) {
            event->ignore();
            return;
        }
        std::memcpy(&address, bytes.constData(), sizeof address);
        event->accept();
        Widget_Playback_Video* dragged = m_pIndexObject != nullptr ? m_pIndexObject->windowAt(address) : nullptr;
        // A window dropped on itself or an address the index object does not know changes nothing.
        if (dragged != nullptr && dragged != this) {
            emit changeFramPosition(dragged, this);
        }
        return;
    }
    if (!data->hasFormat(QLatin1String(VnTreeView::kDragMimeType))) {
        event->ignore();
        return;
    }
    // The payload holds an address, which has a meaning in this process alone. A drag from another
    // application has no source object here, so the cast gives null and the drop is left.
    if (qobject_cast<VnTreeView*>(g_dropSource(event)) == nullptr) {
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    dropTreeNode(data->data(QLatin1String(VnTreeView::kDragMimeType)));
}

void Widget_Playback_Video::dropTreeNode(const QByteArray& payload)
{
    qint32 kind = 0;
    quint64 address = 0;
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model == nullptr || !VnTreeView::readDragPayload(payload, &kind, &address)) {
        return;
    }
    // A device node is passed on as its group, and the window's own channel stays as it is.
    if (kind == VnTreeView::kDragKindDevice) {
        if (vnGroupData* group = liveNode(model->getAllGroup(), address)) {
            emit openDragDev(group);
        }
        return;
    }
    if (kind != VnTreeView::kDragKindChannel) {
        return;
    }
    // A node may have been removed from the tree during the drag, so the address is looked up
    // among the model's channels; with no match nothing happens.
    vnChannelData* channel = liveNode(model->getmChannel().values(), address);
    if (channel == nullptr) {
        return;
    }
    setSelected(true);
    // The old tick is removed before the new one is set, so dropping the channel the window
    // already has leaves it ticked.
    if (m_pChannel != nullptr) {
        tickChannel(model, m_pChannel, Qt::Unchecked);
    }
    tickChannel(model, channel, Qt::Checked);
    // The channel is not stored here; the request goes out with this window as its target, and
    // setChannel hands the channel over.
    emit searhRequest(channel, this);
}
