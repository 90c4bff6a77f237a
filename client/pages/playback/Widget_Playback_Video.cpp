#include "Widget_Playback_Video.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNCurUserRight.h"
#include "VNDevParamWrap.h"
#include "VNLog.h"
#include "VnIndexObject.h"
#include "Widget_Playback_Controlbar.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_Widget_Playback_Video.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kTextWindowName = 314;
constexpr int kTextNoPlaybackRight = 255;
constexpr int kTextRelayLimit = 996;
constexpr int kTextOtherClientPlays = 1146;
constexpr int kTextNoReverse = 1147;
constexpr int kTextDecoderFailed = 1227;
constexpr int kPopinfoPlain = 0;
constexpr int kBothRecordSearches = 2;
constexpr int kRelayIdMaxChars = 19;
constexpr int kReverseSteps = 5;

const char* const kPlayTimeFormat = "yyyy-MM-dd hh:mm:ss";
const char* const kNoTime = "0000-00-00 00:00:00";
const char* const kSelectedSheet = "QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}";
const char* const kUnselectedSheet = "QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}";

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

const SpeedText kReverseSpeeds[kReverseSteps] = {
    {"<<1x", "1 times reverse"},
    {"<<2x", "2 times reverse"},
    {"<<4x", "4 times reverse"},
    {"<<8x", "8 times reverse"},
    {"<<16x", "16 times reverse"},
};

const SpeedText& speedText(int step)
{
    return (step >= 1 && step <= 9) ? kSpeeds[step] : kSpeeds[0];
}

// The status text of a session report, or an empty text when the report is not a JSON
// object with a text status.
QString reportStatus(const QDevDataEvent* event)
{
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
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &Widget_Playback_Video::onRelayLimit);

    m_pVideo = new Widget_Video(this);
    m_pVideo->setObjectName(QStringLiteral("video"));
    m_pVideo->installEventFilter(this);
    m_pControlbar = new Widget_Playback_Controlbar(nullptr);
    m_pControlbar->hideControlbar(true);
    m_pControlbar->setCurVideoWidget(this);

    ui->verticalLayout->addWidget(m_pVideo);
    ui->verticalLayout->addWidget(m_pControlbar->getVideoControlbar());

    std::memset(m_szTime, 0, sizeof m_szTime);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kPositionPollMs);
    connect(m_pTimer, &QTimer::timeout, this, &Widget_Playback_Video::SetTitelTime);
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
    ui->window->setText(LoadStringFromID(kTextWindowName).arg(index + 1));
}

void Widget_Playback_Video::setChannel(vnChannelData* channel)
{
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
}

void Widget_Playback_Video::setStartRecoedInfo(QString begin, QString end, QString streamType, qulonglong recordType)
{
    m_strBeginTime = begin;
    m_strEndTime = end;
    m_strStreamType = streamType;
    m_nRecType = recordType;
}

void Widget_Playback_Video::showVideoCtrlBar(bool on)
{
    m_bShowCtrlBar = on;
    if (!on) {
        m_pChannel = nullptr;
    }
}

QString Widget_Playback_Video::StringToInt() const
{
    return m_strStreamType == QLatin1String("main stream") ? QStringLiteral("0") : QStringLiteral("1");
}

bool Widget_Playback_Video::isSelectWnd() const
{
    return !m_bFisheyeWnd && m_pIndexObject != nullptr && m_pIndexObject->m_pCurSelWnd == this;
}

void Widget_Playback_Video::setSelected(bool on)
{
    if (m_bFisheyeWnd || m_pIndexObject == nullptr) {
        return;
    }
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
    if (m_pChannel != nullptr) {
        m_pChannel->stopRemoteRecordSearch(m_pDev, kBothRecordSearches);
    }
}

void Widget_Playback_Video::play()
{
    if (m_pChannel == nullptr || m_pTimeCtrl == nullptr || m_pTimeCtrl->getAllRecFilesCount(m_nWndIndex) == 0) {
        return;
    }
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    if (rights == nullptr || !rights->isPermissionChannelPlayback(m_pChannel)) {
        *Msg() << LoadStringFromID(kTextNoPlaybackRight);
        return;
    }
    if (m_pHandle != nullptr || m_pDev == nullptr) {
        return;
    }
    QJsonObject request;
    request.insert(QStringLiteral("channel"), double(m_pChannel->m_nChannelNo));
    request.insert(QStringLiteral("record type"), double(m_nRecType));
    request.insert(QStringLiteral("stream type"), m_strStreamType);
    request.insert(QStringLiteral("begin time"), m_strBeginTime);
    request.insert(QStringLiteral("end time"), m_strEndTime);
    request.insert(QStringLiteral("sync play"), m_bSyncPlay);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const _Stream_Params_ params = makeStreamParams(this, this, json.constData(), static_cast<QWidget*>(m_pVideo));
    m_pHandle = m_pDev->startRemotePlay(params);
    if (m_pHandle == nullptr) {
        return;
    }
    VNLog::StartRemotePlaybackOperation(m_pChannel);
    m_bPlaying = true;
    m_bPause = false;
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
    if (m_pDev->getRemotePlayTime(m_pHandle, m_szTime, int(sizeof m_szTime)) < 0) {
        return;
    }
    const QString text = QString::fromUtf8(m_szTime, int(strnlen(m_szTime, sizeof m_szTime)));
    ui->datetime->setText(text);
    const QTime time = QDateTime::fromString(text, QLatin1String(kPlayTimeFormat)).time();
    if (time.isValid() && m_pTimeCtrl != nullptr && !m_bSyncPlay) {
        m_pTimeCtrl->SetPointerPos(m_nWndIndex, time.hour(), time.minute(), time.second(), false);
    }
}

void Widget_Playback_Video::stop()
{
    if (!m_bPlaying) {
        m_bStopped = false;
        return;
    }
    m_bStopped = true;
    // A relay cap belongs to the session it was started for: a later session of this window
    // must not be stopped by it.
    m_pRelayTimer->stop();
    if (m_bSoundOpen) {
        closeSound();
    }
    if (m_bRecording) {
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
    m_strLastTime = ui->datetime->text();
    m_pTimer->stop();
    m_pHandle = nullptr;
    ui->speed->setText(QString());
    ui->datetime->setText(QLatin1String(kNoTime));
    if (m_pTimeCtrl != nullptr) {
        m_pTimeCtrl->ShowPointer(m_nWndIndex, false, m_bSyncPlay);
        m_pTimeCtrl->SetPointerPos(m_nWndIndex, 0, 0, 0, m_bSyncPlay);
    }
    reportSpeed(m_nSpeed);
}

void Widget_Playback_Video::restorePlay()
{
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
    if (m_bFisheyeWnd) {
        emit updateFisheyeWidgetSpeed(uchar(step));
    } else if (isSelectWnd()) {
        emit updateVideoSpeed(uint(step));
    }
}

int Widget_Playback_Video::sendOperation(const QString& type)
{
    QJsonObject operation;
    operation.insert(QStringLiteral("operation type"), type);
    return m_pDev->setPlayMode(m_pHandle, QJsonDocument(operation).toJson(QJsonDocument::Compact).constData());
}

int Widget_Playback_Video::setSpeedOrder()
{
    if (m_pDev == nullptr) {
        return -1;
    }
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
    if (!m_bPlaying || m_pChannel == nullptr) {
        return -1;
    }
    int old = m_nFastSpeed;
    if (m_bSingle) {
        m_bSingle = false;
        m_nFastSpeed = kNormalSpeed;
        old = kNormalSpeed;
    }
    if (m_bRestart) {
        m_nFastSpeed = 6;
        m_bRestart = false;
    } else {
        m_nFastSpeed = old >= 9 ? 6 : old + 1;
    }
    m_nSlowSpeed = kNormalSpeed;
    const int result = setSpeedOrderEx(true);
    if (result < 0) {
        m_nFastSpeed = old;
    }
    return result;
}

int Widget_Playback_Video::slower()
{
    if (!m_bPlaying || m_pChannel == nullptr) {
        return -1;
    }
    int old = m_nSlowSpeed;
    if (m_bSingle) {
        m_bSingle = false;
        m_nSlowSpeed = kNormalSpeed;
        old = kNormalSpeed;
    }
    if (m_bRestart) {
        m_nSlowSpeed = 4;
        m_bRestart = false;
    } else {
        m_nSlowSpeed = old <= 1 ? 4 : old - 1;
    }
    m_nFastSpeed = kNormalSpeed;
    const int result = setSpeedOrderEx(false);
    if (result < 0) {
        m_nSlowSpeed = old;
    }
    return result;
}

int Widget_Playback_Video::normalPlay()
{
    if (!m_bPlaying || m_pDev == nullptr) {
        return -1;
    }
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
    sendOperation(QStringLiteral("normal"));
    const int result = sendOperation(QStringLiteral("single frame"));
    if (result != 0) {
        return result;
    }
    ui->speed->setText(QStringLiteral(">>>"));
    m_nPlayState = kChanged;
    if (m_bFisheyeWnd) {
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
        *Msg() << LoadStringFromID(kTextNoReverse);
        return -1;
    }
    if (m_pDev == nullptr || m_nReverseStep < 0 || m_nReverseStep >= kReverseSteps) {
        return -1;
    }
    const SpeedText& speed = kReverseSpeeds[m_nReverseStep];
    const int result = sendOperation(QLatin1String(speed.operation));
    if (result == 0) {
        m_nReverseStep = (m_nReverseStep + 1) % kReverseSteps;
        ui->speed->setText(QLatin1String(speed.label));
        m_nPlayState = kChanged;
    }
    return result;
}

void Widget_Playback_Video::changeVideoPlayTime(QTime time)
{
    if (m_pTimeCtrl == nullptr || !m_pTimeCtrl->IsValidTime(m_nWndIndex, time)) {
        return;
    }
    if (!m_bPlaying) {
        play();
    }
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
    if (m_pDev->soundControl(m_pHandle, 0) == 0) {
        m_bSoundOpen = false;
        emit updateVideoSound(false);
    }
}

void Widget_Playback_Video::setVolume(int volume)
{
    if (m_pChannel != nullptr && m_pHandle != nullptr && m_pDev != nullptr) {
        m_pDev->setVolume(m_pHandle, volume);
    }
}

void Widget_Playback_Video::capture() {}

void Widget_Playback_Video::record() {}

void Widget_Playback_Video::videoZoom() {}

void Widget_Playback_Video::setSyncPlaySpeed(QString text)
{
    if (m_bPlaying) {
        ui->speed->setText(text);
    }
}

void Widget_Playback_Video::customEvent(QEvent* event)
{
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
    int toast = 0;
    if (status == QLatin1String("device playback")) {
        toast = kTextOtherClientPlays;
    } else if (status == QLatin1String("create decoder failed")) {
        toast = kTextDecoderFailed;
    } else if (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame")) {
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
        *Msg() << LoadStringFromID(toast);
    }
    if (!m_bSyncPlay) {
        stop();
        emit otherClientPbNow();
    }
}

void Widget_Playback_Video::stopPlayBackStream(qulonglong devID, int chNo)
{
    DeviceIteminfo* device = m_pChannel != nullptr ? m_pChannel->getDevice() : nullptr;
    if (device == nullptr || device->ID != devID || (chNo != -1 && quint64(chNo) != m_pChannel->m_nChannelNo)) {
        return;
    }
    m_pTimer->stop();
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

void Widget_Playback_Video::controlBarEnter(bool shown, int stripHeight)
{
    m_bCtrlBarShown = shown;
    m_nCtrlBarHeight = stripHeight;
    const int title = ui->window->height();
    int bottom = height() - 1;
    if (m_pChannel != nullptr) {
        bottom = shown ? height() - stripHeight - 1 : title + height() - 1;
    }
    m_pVideo->setGeometry(QRect(QPoint(1, title), QPoint(width() - 2, bottom)));
}

bool Widget_Playback_Video::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pVideo && !m_bZoom && !m_bFisheyeMouse && event->type() == QEvent::MouseButtonDblClick) {
        m_bPress = false;
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent* event)
{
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
    QFrame::mouseMoveEvent(event);
}

void Widget_Playback_Video::enterEvent(QEvent* event)
{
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

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent* event)
{
    Q_UNUSED(event);
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent* event)
{
    Q_UNUSED(event);
}

void Widget_Playback_Video::dropEvent(QDropEvent* event)
{
    Q_UNUSED(event);
}
