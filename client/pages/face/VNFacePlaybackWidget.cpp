/*
 * Shows a still picture and, on request, plays a recording over one device session at a time.
 * setChannel picks channel and device, OnPlayBtnClick opens a session or returns the open one to
 * normal play, and the other buttons send modes or sound to it. Every close goes through
 * OnStopBtnClick: the stop button, both timers, a device logout, an end report, a change of
 * channel and the destructor. The handlers share the session handle, the flags and the speed step.
 * A session must be closed before m_pDev changes, since the handle is passed back to the device
 * that opened it.
 */
#include "VNFacePlaybackWidget.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "ButtonAccessibleNames.h"
#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "QDevDataEvent.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNEventTypes.h"
#include "VNFacePicWidget.h"
#include "VNLog.h"
#include "Widget_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_VNFacePlaybackWidget.h"

namespace facepb {

constexpr int kTextNoRecord = 154;
constexpr int kTextSingleFrame = 247;
constexpr int kTextRelayLimit = 996;
constexpr int kNormalSpeedStep = 5;
constexpr int kSlowestStep = 1;
constexpr int kFastestStep = 9;
// Single frame left by Slow or Fast lands on these steps.
constexpr int kSingleFrameSlowStep = 3;
constexpr int kSingleFrameFastStep = 7;
constexpr int kSpriteSlice = 32;
// Our own P2P ids begin with this prefix and are never longer than kRelayIdMaxChars.
constexpr char kRelayIdPrefix[] = "VNV";
constexpr int kRelayIdMaxChars = 19;
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
const char* const kNormal = "normal";
const char* const kPause = "pause";
const char* const kSingleFrame = "single frame";

// "operation:label" for each speed step; anything out of range plays normally.
QString speedEntry(int step)
{
    static const char* const entries[] = {
        "16 times slower:1/16", "8 times slower:1/8", "4 times slower:1/4", "2 times slower:1/2", "normal:normal",
        "2 times faster:2",     "4 times faster:4",   "8 times faster:8",   "16 times faster:16",
    };
    if (step < kSlowestStep || step > kFastestStep) {
        return QStringLiteral("normal:normal");
    }
    // Steps count from 1: step 3 reads entries[2], "4 times slower:1/4", and step 5 is normal
    // play.
    return QString::fromLatin1(entries[step - 1]);
}

// Gives compact JSON such as {"operation type":"pause"}. Callers pass constData() of the result
// straight into setPlayMode: the temporary lives until that call ends, but a pointer kept longer
// would dangle.
QByteArray playModeText(const QString& operation)
{
    QJsonObject mode;
    mode.insert(QStringLiteral("operation type"), operation);
    return QJsonDocument(mode).toJson(QJsonDocument::Compact);
}

}  // namespace facepb

VNFacePlaybackWidget::VNFacePlaybackWidget(QWidget* parent)
    : QWidget(parent), m_pUi(new Ui_VNFacePlaybackWidget)
{
    m_pUi->setupUi(this);
    // Not single-shot, unlike the relay timer; the OnStopBtnClick it calls stops it.
    m_pStopTimer = new QTimer(this);
    m_pStopTimer->setInterval(kAttendanceStopMs);
    // One connection for the widget's life: each attendance start only restarts the timer.
    connect(m_pStopTimer, &QTimer::timeout, this, &VNFacePlaybackWidget::OnStopBtnClick);
    m_pRelayTimer = new QTimer(this);
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &VNFacePlaybackWidget::onRelayLimit);
    Init();
    CreateConnect();
}

VNFacePlaybackWidget::~VNFacePlaybackWidget()
{
    // An open session is closed and logged before the form goes.
    OnStopBtnClick();
    delete m_pUi;
}

void VNFacePlaybackWidget::Init()
{
    // Each button's sprite and the tool tip that names it (for assistive technology too).
    const struct {
        SSToolButton* button;
        const char* sprite;
        int tipId;
    } looks[] = {
        {m_pUi->m_pBtnSlow, "playback/Controlbar_Backward", 249},  {m_pUi->m_pBtnPlay, "playback/Controlbar_play", 193},
        {m_pUi->m_pBtnPause, "playback/Controlbar_pause", 178},    {m_pUi->m_pBtnStop, "playback/Controlbar_stop", 269},
        {m_pUi->m_pBtnFast, "playback/Controlbar_forward", 82},    {m_pUi->m_pBtnSingle, "playback/Controlbar_single", 247},
        {m_pUi->m_pBtnSound, "playback/Controlbar_mute", 256},     {m_pUi->m_pBtnFullScreen, "playback/Controlbar_fullScreen", 99},
    };
    for (const auto& look : looks) {
        look.button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(look.sprite)), 3, facepb::kSpriteSlice, 6, 0);
        // All start disabled: setChannel enables Play and Full screen, setPlayingButtons the other
        // six.
        look.button->setEnabled(false);
        ButtonAccessibleNames::setToolTip(look.button, look.tipId);
    }
    m_pUi->m_pWidgetPic->show();
    m_pUi->m_pWidgetPic->installEventFilter(this);
    m_pUi->m_pWidgetPic->setPlayMark(true);
    m_pUi->m_pWidgetVideo->hide();
    // Without a date this is an invalid time; setChannel puts the real one in its place.
    m_eventTime = QDateTime(QDate(), QTime(0, 0, 0));
    m_pUi->m_pLabSpeed->setObjectName(QStringLiteral("faceCtrSpeed"));
    m_pUi->m_pBtnSlow->hide();
    m_pUi->m_pBtnFast->hide();
}

void VNFacePlaybackWidget::CreateConnect()
{
    connect(m_pUi->m_pBtnPlay, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnPlayBtnClick);
    connect(m_pUi->m_pBtnStop, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnStopBtnClick);
    connect(m_pUi->m_pBtnSlow, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnSlowBtnClick);
    connect(m_pUi->m_pBtnFast, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnFastBtnClick);
    connect(m_pUi->m_pBtnPause, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnPauseBtnClick);
    connect(m_pUi->m_pBtnSingle, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnSingleBtnClick);
    connect(m_pUi->m_pBtnSound, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnSoundBtnClick);
    connect(m_pUi->m_pBtnFullScreen, &QToolButton::clicked, this, &VNFacePlaybackWidget::OnFullScreenReq);
}

void VNFacePlaybackWidget::setPlaybackParam(vnChannelData* channel, QDateTime eventTime, QByteArray picture)
{
    // Set before setChannel, which may close an old session and so bring the picture view back: by
    // then it holds the new picture.
    m_pUi->m_pWidgetPic->setPicture(picture);
    m_pUi->m_pWidgetPic->update();
    setChannel(channel, eventTime);
}

void VNFacePlaybackWidget::setAttendancePlaybackParam(vnChannelData* channel, QDateTime time, bool attendance)
{
    setChannel(channel, time);
    if (attendance) {
        m_bAttendance = true;
    }
}

void VNFacePlaybackWidget::setChannel(vnChannelData* channel, QDateTime time)
{
    // A session still open belongs to the old channel's device: it is closed on that
    // device's facade before the facade is replaced or forgotten.
    if (m_bPlaying || m_pSession != nullptr) {
        OnStopBtnClick();
    }
    // Must follow the close above, because OnStopBtnClick sets these buttons by its own rule: in
    // attendance mode it disables both, and this enables them again for the new channel.
    m_pUi->m_pBtnPlay->setEnabled(channel != nullptr);
    m_pUi->m_pBtnFullScreen->setEnabled(channel != nullptr);
    // The QPointer turns null when the channel object is destroyed, which is why handlers test it
    // again at each use.
    m_pChannel = channel;
    m_eventTime = time;
    if (channel == nullptr) {
        m_pDev = nullptr;
        return;
    }
    if (DeviceIteminfo* device = channel->getDevice()) {
        m_pDev = device->m_dev;
        // Once per device however often the parameters change.
        connect(device, &DeviceIteminfo::DevLogout, this, &VNFacePlaybackWidget::stopPlayBackStream,
                Qt::UniqueConnection);
    }
}

void VNFacePlaybackWidget::setPlayingButtons(bool playing)
{
    // Play and Full screen are left out, as their state does not simply follow the session: Play
    // is also enabled during one, to return to normal speed.
    for (SSToolButton* button : {m_pUi->m_pBtnSlow, m_pUi->m_pBtnPause, m_pUi->m_pBtnStop, m_pUi->m_pBtnFast,
                                 m_pUi->m_pBtnSingle, m_pUi->m_pBtnSound}) {
        button->setEnabled(playing);
    }
}

// Needs both m_pChannel and m_pDev, which it uses unchecked; OnPlayBtnClick and
// isAttendancePlayback test them first.
void* VNFacePlaybackWidget::startSession(const QDateTime& begin, const QDateTime& end)
{
    QJsonObject request;
    request.insert(QStringLiteral("channel"), double(m_pChannel->m_nChannelNo));
    // 4294967295 is 2^32 - 1, beyond the range of int, so it is written as a double, which holds
    // it exactly.
    request.insert(QStringLiteral("record type"), 4294967295.0);
    request.insert(QStringLiteral("stream type"), QStringLiteral("main stream"));
    request.insert(QStringLiteral("begin time"), begin.toString(QLatin1String(facepb::kTimeFormat)));
    request.insert(QStringLiteral("end time"), end.toString(QLatin1String(facepb::kTimeFormat)));
    request.insert(QStringLiteral("sync play"), 0);
    // Kept in a named variable because the parameters are built from a bare pointer into it, which
    // has to stay valid until startRemotePlay returns.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // The video view is handed as the widget; the player takes its native window from it.
    const _Stream_Params_ params =
        makeStreamParams(this, this, json.constData(), static_cast<QWidget*>(m_pUi->m_pWidgetVideo));
    return m_pDev->startRemotePlay(params);
}

void VNFacePlaybackWidget::OnPlayBtnClick()
{
    m_pUi->m_pWidgetPic->hide();
    m_pUi->m_pWidgetVideo->show();
    m_pUi->m_pBtnPlay->setEnabled(false);
    setPlayingButtons(true);
    m_pUi->m_pLabSpeed->clear();
    if (m_pChannel == nullptr) {
        return;
    }
    // With a session open, Play is a resume: it sends normal mode, which ends a pause, a single
    // frame or a changed speed, and opens nothing new.
    if (m_bPlaying) {
        pause(QLatin1String(facepb::kNormal));
        return;
    }
    if (m_bAttendance) {
        isAttendancePlayback();
        return;
    }
    if (m_pDev == nullptr) {
        return;
    }
    // An event at 10:00:00 asks for the recording from 10:00:00 to 10:05:00.
    m_pSession = startSession(m_eventTime, m_eventTime.addSecs(kEventSpanSeconds));
    if (m_pSession == nullptr) {
        return;
    }
    VNLog::StartRemotePlaybackOperation(m_pChannel);
    m_bPlaying = true;
    m_nSpeed = facepb::kNormalSpeedStep;
    m_pUi->m_pWidgetVideo->setRender(true);
    DeviceIteminfo* device = m_pChannel->getDevice();
    // All three conditions must hold for the limit. An id of "vnv" and 16 more characters has 19
    // and qualifies, as case is ignored; one character more and it does not. A relay mode of 0
    // runs without limit.
    if (device != nullptr && device->P2PID.startsWith(QLatin1String(facepb::kRelayIdPrefix), Qt::CaseInsensitive) &&
        device->P2PID.size() <= facepb::kRelayIdMaxChars && device->m_relayMode != 0) {
        m_pRelayTimer->start(m_nRelayLimitMs);
    }
}

void VNFacePlaybackWidget::isAttendancePlayback()
{
    if (m_pDev == nullptr || m_pChannel == nullptr) {
        return;
    }
    m_pSession = startSession(m_beginTime, m_endTime);
    // Started even when no session was opened: the timeout then runs OnStopBtnClick, which brings
    // the picture back and disables the playing buttons.
    m_pStopTimer->start();
    if (m_pSession != nullptr) {
        m_bPlaying = true;
        m_nSpeed = facepb::kNormalSpeedStep;
    }
}

void VNFacePlaybackWidget::pause(QString operation)
{
    if (!m_bPlaying || m_pChannel == nullptr || m_pDev == nullptr) {
        return;
    }
    // A negative result is a refusal and returns before any flag changes.
    if (m_pDev->setPlayMode(m_pSession, facepb::playModeText(operation).constData()) < 0) {
        return;
    }
    // The widget's state is what the device was last told.
    m_bPaused = operation == QLatin1String(facepb::kPause);
    // A pause keeps the speed step and the single-frame flag; normal play resets both.
    if (operation == QLatin1String(facepb::kNormal)) {
        m_nSpeed = facepb::kNormalSpeedStep;
        m_bSingleFrame = false;
    }
}

void VNFacePlaybackWidget::OnPauseBtnClick()
{
    pause(QLatin1String(facepb::kPause));
    // pause() returns nothing, so the flag tells the outcome: after a refused pause of a running
    // session it is still false and the buttons stay as they were.
    if (m_bPaused) {
        m_pUi->m_pBtnPlay->setEnabled(true);
        m_pUi->m_pBtnPause->setEnabled(false);
        m_pUi->m_pLabSpeed->clear();
    }
}

void VNFacePlaybackWidget::OnSingleBtnClick()
{
    m_pUi->m_pBtnPlay->setEnabled(true);
    if (m_pChannel == nullptr || m_pDev == nullptr || m_pSession == nullptr) {
        return;
    }
    // Only 0 counts as accepted here, whereas pause() and setSpeedOrder() take any result from 0
    // up.
    if (m_pDev->setPlayMode(m_pSession, facepb::playModeText(QLatin1String(facepb::kSingleFrame)).constData()) == 0) {
        // While this is set, Slow and Fast ignore m_nSpeed and go to their fixed steps.
        m_bSingleFrame = true;
        m_bPaused = false;
        m_pUi->m_pLabSpeed->setText(LoadStringFromID(facepb::kTextSingleFrame));
    }
}

int VNFacePlaybackWidget::setSpeedOrder()
{
    if (m_pDev == nullptr) {
        return -1;
    }
    // Takes the part before the colon: step 7 sends "4 times faster".
    const QString operation = facepb::speedEntry(m_nSpeed).section(QLatin1Char(':'), 0, 0);
    const int result = m_pDev->setPlayMode(m_pSession, facepb::playModeText(operation).constData());
    // An accepted speed sets a paused session running again, so the pause flag goes with it.
    if (result >= 0) {
        m_bPaused = false;
    }
    return result;
}

void VNFacePlaybackWidget::OnSlowBtnClick()
{
    m_pUi->m_pBtnPlay->setEnabled(true);
    if (!m_bPlaying || m_pChannel == nullptr) {
        return;
    }
    if (m_bSingleFrame) {
        // Single frame has no step of its own, so the step before it does not count: Slow lands on
        // 3 and sends "4 times slower".
        m_bSingleFrame = false;
        m_nSpeed = facepb::kSingleFrameSlowStep;
        applySpeed(facepb::kSingleFrameSlowStep + 1);
    } else if (m_nSpeed > facepb::kSlowestStep) {
        // From normal, 5 becomes 4, sent as "2 times slower" and labelled 1/2; a refusal restores
        // 5. At step 1 nothing is sent.
        --m_nSpeed;
        applySpeed(m_nSpeed + 1);
    }
}

void VNFacePlaybackWidget::OnFastBtnClick()
{
    m_pUi->m_pBtnPlay->setEnabled(true);
    if (!m_bPlaying || m_pChannel == nullptr) {
        return;
    }
    if (m_bSingleFrame) {
        m_bSingleFrame = false;
        m_nSpeed = facepb::kSingleFrameFastStep;
        applySpeed(facepb::kSingleFrameFastStep - 1);
    } else if (m_nSpeed < facepb::kFastestStep) {
        // The mirror of Slow: 5 becomes 6, "2 times faster", and step 9 is the end.
        ++m_nSpeed;
        applySpeed(m_nSpeed - 1);
    }
}

void VNFacePlaybackWidget::applySpeed(int previous)
{
    if (setSpeedOrder() < 0) {
        m_nSpeed = previous;
        return;
    }
    const QString label = facepb::speedEntry(m_nSpeed).section(QLatin1Char(':'), 1);
    // Reached when Fast climbs from 4 to 5, or Slow drops from 6. The click handler has just
    // enabled Play, but at normal speed there is nothing to return to, so it is disabled again.
    if (label == QLatin1String(facepb::kNormal)) {
        m_pUi->m_pBtnPlay->setEnabled(false);
        m_pUi->m_pLabSpeed->clear();
    } else {
        m_pUi->m_pLabSpeed->setText(label);
    }
}

void VNFacePlaybackWidget::toggleSound()
{
    if (m_pChannel == nullptr || m_pSession == nullptr || m_pDev == nullptr) {
        return;
    }
    m_bSound = !m_bSound;
    // The flag is flipped first so that the call carries the wanted state, 1 for on; a result of
    // -1 flips it back.
    if (m_pDev->soundControl(m_pSession, m_bSound ? 1 : 0) == -1) {
        m_bSound = !m_bSound;
    }
}

void VNFacePlaybackWidget::showSoundIcon()
{
    m_pUi->m_pBtnSound->setBorderImage(
        ResFun::GetPngResUrlByName(m_bSound ? QStringLiteral("playback/Controlbar_volume")
                                            : QStringLiteral("playback/Controlbar_mute")),
        3, facepb::kSpriteSlice, 6, 0);
}

void VNFacePlaybackWidget::OnSoundBtnClick()
{
    toggleSound();
    // Drawn from the flag after the attempt, so a refused change shows the old icon again.
    showSoundIcon();
}

void VNFacePlaybackWidget::openSound()
{
    toggleSound();
}

void VNFacePlaybackWidget::closeSound()
{
    toggleSound();
}

void VNFacePlaybackWidget::OnStopBtnClick()
{
    // Must come before the session is closed: toggleSound does nothing without a handle, and both
    // the flag and the icon would stay on.
    if (m_bSound) {
        OnSoundBtnClick();
    }
    m_pStopTimer->stop();
    // The relay limit belongs to this session; a later session starts its own.
    m_pRelayTimer->stop();
    m_bPlaying = false;
    m_bPaused = false;
    m_nSpeed = facepb::kNormalSpeedStep;
    m_pUi->m_pWidgetVideo->setRender(false);
    // Without a session only the timers, flags and widgets are reset, so a repeated call neither
    // closes nor logs twice.
    if (m_pDev != nullptr && m_pSession != nullptr) {
        m_pDev->stopRemotePlay(m_pSession);
        m_pUi->m_pLabSpeed->clear();
        VNLog::StopRemotePlaybackOperation(m_pChannel);
        m_pSession = nullptr;
    }
    m_pUi->m_pWidgetPic->show();
    m_pUi->m_pWidgetVideo->hide();
    if (m_bAttendance) {
        // In attendance mode both stay off until setChannel is given a channel again.
        m_pUi->m_pBtnPlay->setEnabled(false);
        m_pUi->m_pBtnFullScreen->setEnabled(false);
    } else {
        m_pUi->m_pBtnPlay->setEnabled(true);
    }
    setPlayingButtons(false);
}

void VNFacePlaybackWidget::onRelayLimit()
{
    if (!m_bPlaying) {
        return;
    }
    Msg()->Popinfo(LoadStringFromID(facepb::kTextRelayLimit), 0);
    OnStopBtnClick();
}

void VNFacePlaybackWidget::stopPlayBackStream(qulonglong devId, int chno)
{
    // Connections to the devices of earlier channels remain, so a logout counts only when its id
    // is that of the current channel's device.
    if (m_pChannel == nullptr || m_pChannel->m_nDeviceID != devId) {
        return;
    }
    // -1 matches whatever channel is playing. It needs its own test, since as a quint64 it would
    // become 18446744073709551615.
    if (chno == -1 || quint64(chno) == m_pChannel->m_nChannelNo) {
        OnStopBtnClick();
    }
}

void VNFacePlaybackWidget::customEvent(QEvent* event)
{
    if (event->type() != VNEvent::RemotePlay) {
        QWidget::customEvent(event);
        return;
    }
    // Reports of a session already closed were posted before the close.
    if (m_pSession == nullptr) {
        return;
    }
    // The cast relies on every event of type RemotePlay being a QDevDataEvent.
    const auto* data = static_cast<QDevDataEvent*>(event);
    QJsonObject status;
    if (data->data() != nullptr && data->len() > 0) {
        // Copies exactly len() bytes, so the data needs no terminating zero; text that is not a
        // JSON object gives an empty one.
        status = QJsonDocument::fromJson(QByteArray(data->data(), data->len())).object();
    }
    if (status.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(facepb::kTextNoRecord);
        return;
    }
    // A missing or non-string status reads as an empty string and, like any other text than the
    // two below, is ignored.
    const QString text = status.value(QStringLiteral("status")).toString();
    if (text == QLatin1String("file play end")) {
        OnStopBtnClick();
    } else if (text == QLatin1String("open stream failed")) {
        OnStopBtnClick();
        *Msg() << ToastKind::Failure << LoadStringFromID(facepb::kTextNoRecord);
    }
}

bool VNFacePlaybackWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pUi->m_pWidgetPic && event->type() == QEvent::MouseButtonDblClick &&
        !m_pUi->m_pWidgetPic->picture().isEmpty()) {
        emit OnFullScreenReq();
    }
    // The base filter returns false, so the picture widget still gets the event itself.
    return QWidget::eventFilter(watched, event);
}

void VNFacePlaybackWidget::setRelayLimitMs(int ms)
{
    // Read when a session starts; a relay timer already running keeps its old limit.
    m_nRelayLimitMs = ms;
}

void VNFacePlaybackWidget::setAttendanceStopMs(int ms)
{
    // This acts at once, unlike the relay limit: QTimer restarts a running timer with the new
    // interval.
    m_pStopTimer->setInterval(ms);
}

bool VNFacePlaybackWidget::isRelayTimerActive() const
{
    return m_pRelayTimer->isActive();
}
