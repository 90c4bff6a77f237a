#include "PreviewVideo.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "DevMsgDistributor.h"
#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideoFrame.h"
#include "QDevDataEvent.h"
#include "SessionRecord.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VideoScreen.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

int PreviewVideo::s_mainStreamNum = 0;
int PreviewVideo::m_nOpenTalk = 0;

namespace {

constexpr int kTextMainStreamLimit = 284;
constexpr int kTextMaxPreview = 135;
constexpr int kTextBandwidth = 220;
constexpr int kTextNoAuthority = 184;
constexpr int kTextDecoder = 1227;
constexpr int kTextTalkBusy = 169;
constexpr int kTextRelayLimit = 996;
constexpr int kTextRecordFailed = 264;
constexpr int kTextRecordStarted = 265;
constexpr int kTextCaptureFailed = 855;

bool deviceLoginMode()
{
    return Model_ServiceLocator::vn_nLoginType == 1;
}

bool dravoEdition()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->isDravoEdition();
}

// The "status" text of a session event; empty for a text that is not a JSON object or whose
// status is missing or not a string.
QString eventStatus(const QDevDataEvent* event)
{
    if (event->data() == nullptr || event->len() <= 0) return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(event->data(), event->len()));
    if (!doc.isObject()) return QString();
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isString() ? status.toString() : QString();
}

// The application's alarm distributor, through which cells switch sound on.
DevMsgDistributor* soundDistributor()
{
    DevMsgDistributor* services = Model_ServiceLocator::getMsgDistributor();
    return services != nullptr ? services : DevMsgDistributor::getmsgDistributor();
}

}  // namespace

PreviewVideo::PreviewVideo(PreviewVideoFrame* frame, QWidget* parent) : QWidget(parent), m_pFrame(frame)
{
    m_pRelayTimer = new QTimer(this);
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &PreviewVideo::relayLimitReached);

    m_pVideoWidget = new VideoScreen(this);
    m_pVideoWidget->installEventFilter(this);
    m_RectLastZoom = QRect();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_pVideoWidget);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    setLayout(column);
}

PreviewVideo::~PreviewVideo()
{
    // A cell that is bound but not playing (paused, or its start was refused) still has its
    // map entries: it leaves them too, so no lookup hands out a destroyed cell.
    if (m_bPreview || m_pChannel != nullptr) {
        stopVideo(false);
    }
}

void PreviewVideo::setRelayLimitInterval(int ms)
{
    m_relayLimitMs = ms;
}

void PreviewVideo::setPreviewChannel(vnChannelData* ch)
{
    if (ch == nullptr) return;
    DeviceIteminfo* device = ch->getDevice();
    if (device != m_pConnectedDevice.data()) {
        if (m_pConnectedDevice) {
            disconnect(m_pConnectedDevice.data(), SIGNAL(DevLogout(qulonglong, int)), this,
                       SLOT(stopStream(qulonglong, int)));
        }
        if (m_pConnectedWrap) {
            disconnect(m_pConnectedWrap.data(), SIGNAL(hddAlaramSig(int)), this, SLOT(drawHddAlarmPic(int)));
        }
        m_pConnectedDevice = device;
        m_pConnectedWrap = device != nullptr ? device->m_paramWrap : nullptr;
        if (m_pConnectedDevice) {
            connect(m_pConnectedDevice.data(), SIGNAL(DevLogout(qulonglong, int)), this,
                    SLOT(stopStream(qulonglong, int)));
        }
        if (m_pConnectedWrap) {
            connect(m_pConnectedWrap.data(), SIGNAL(hddAlaramSig(int)), this, SLOT(drawHddAlarmPic(int)));
        }
    }
    if (ch != m_pConnectedChannel.data()) {
        if (m_pConnectedChannel) {
            disconnect(m_pConnectedChannel.data(), SIGNAL(videoState(bool)), this,
                       SLOT(videoLostForVideoScreen(bool)));
        }
        m_pConnectedChannel = ch;
        connect(ch, SIGNAL(videoState(bool)), this, SLOT(videoLostForVideoScreen(bool)));
    }
    setPreviewChannelForEMap(ch);
    PreviewMap::mapChToVideo(ch, this);
}

void PreviewVideo::watchTree()
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr || tree == m_pWatchedTree.data()) return;
    if (m_pWatchedTree) {
        disconnect(m_pWatchedTree.data(), &vnTreeModel::nodeDestroyed, this, &PreviewVideo::treeNodeDestroyed);
    }
    m_pWatchedTree = tree;
    connect(tree, &vnTreeModel::nodeDestroyed, this, &PreviewVideo::treeNodeDestroyed);
}

void PreviewVideo::treeNodeDestroyed(vnItemData* node)
{
    // The frame first: it may still name a channel its video has already left.
    if (m_pFrame != nullptr) {
        m_pFrame->channelDestroyed(node);
    }
    // Only the addresses are compared: the channel part of the node is gone already.
    if (m_pChannel == nullptr || static_cast<vnItemData*>(m_pChannel) != node) return;
    // The pointer goes first, so that nothing on the way (the stop, the signals) reads the
    // channel; the stop then closes the session and writes no channel status.
    m_pChannel = nullptr;
    m_pConnectedChannel = nullptr;
    PreviewMap::dropCell(this);
    stopVideo(false);
    m_bPause = false;
    m_alarmMap.clear();
    m_bAlarmPic = false;
    m_nVendorType = 4;
    qDebug() << "channel deleted, cell stopped ch:" << m_nChNo;
}

void PreviewVideo::setPreviewChannelForEMap(vnChannelData* ch)
{
    if (ch == nullptr) return;
    watchTree();
    DeviceIteminfo* device = ch->getDevice();
    m_pChannel = ch;
    m_nChNo = int(ch->m_nChannelNo);
    m_nVendorType = device != nullptr ? device->FactoryType : 4;
    m_pDev = device != nullptr ? device->m_dev : nullptr;
    m_pDevice = device;
    m_nStreamType = int(ch->m_nStreamType);
}

QString PreviewVideo::streamTypeText()
{
    switch (m_nStreamType) {
    case 0:
        if (deviceLoginMode()) {
            if (m_pDevice != nullptr && s_mainStreamNum < m_pDevice->m_previewLimit) {
                ++s_mainStreamNum;
            } else {
                Msg()->setMsg(LoadStringFromID(kTextMainStreamLimit), 0, false);
                m_nStreamType = 1;
                return QStringLiteral("sub stream");
            }
        }
        return QStringLiteral("main stream");
    case 1:
        return QStringLiteral("sub stream");
    case 2:
        if (m_pDevice != nullptr && m_pDevice->m_paramWrap != nullptr &&
            m_pDevice->m_paramWrap->isSupportMobileStream((unsigned long long)m_nChNo)) {
            return QStringLiteral("mobile stream");
        }
        m_nStreamType = 1;
        return QStringLiteral("sub stream");
    default:
        return QString();
    }
}

void PreviewVideo::enterVideoMode()
{
    if (m_pVideoWidget == nullptr) return;
    m_pVideoWidget->setVideoMode(true);
    m_pVideoWidget->update();
}

void PreviewVideo::leaveVideoMode()
{
    if (m_pVideoWidget == nullptr) return;
    m_pVideoWidget->setVideoMode(false);
    m_pVideoWidget->setLogoHidden(false);
    m_pVideoWidget->update();
}

void PreviewVideo::startPreview()
{
    if (m_pChannel == nullptr || m_pDevice == nullptr || m_pDevice->m_paramWrap == nullptr ||
        m_pSession != nullptr) {
        return;
    }
    // The facade is the device's current one: a cell bound while its device had none (or an
    // older one) must not reach a stale or null facade once the device has logged in.
    m_pDev = m_pDevice->m_dev;
    m_nVendorType = m_pDevice->FactoryType;
    if (m_pDev == nullptr) return;
    VNDevParamWrap* wrap = m_pDevice->m_paramWrap;

    m_pChannel->setPreviewStatus(vnChannelData::kPreviewPlaying, true);
    m_alarmMap.clear();
    m_bAlarmPic = false;
    m_bFirstFrame = false;

    hideLogoForVideo();

    const QByteArray json = previewRequest(streamTypeText(), wrap->isSupportAutoConnect((unsigned long long)m_nChNo));
    m_pChannel->m_nStreamType = quint64(m_nStreamType);

    _Stream_Params_ params = streamParams(json);
    QByteArray picture;
    if (auto* window = dynamic_cast<MainWindow*>(VNWindBase::s_mainwindow)) {
        const bool loading = wrap->isWirelessBattery() || m_pDevice->isP2pLogin();
        if (QBuffer* buffer = window->getImage(loading ? 0 : 1)) {
            picture = buffer->data();
        }
        if (!picture.isEmpty()) {
            params.picture = picture.constData();
            params.pictureSize = picture.size();
            enterVideoMode();
        }
    }
    if (m_nVendorType != 0) {
        enterVideoMode();
    }

    m_pSession = m_pDev->startPreview(params);
    if (m_pSession == nullptr) {
        // Refused: not shown as playing. The channel keeps its binding and map entry, so a
        // later login or recovery of the device starts it again.
        leaveVideoMode();
        if (deviceLoginMode() && m_nStreamType == 0 && s_mainStreamNum > 0) {
            --s_mainStreamNum;
        }
        setChStateForStop(true);
        m_bPreview = false;
        m_bPause = false;
        qDebug() << "preview refused ch:" << m_nChNo;
        return;
    }

    if (m_pDevice->P2PID.startsWith(QLatin1String("VNV"), Qt::CaseInsensitive) && m_pDevice->P2PID.size() <= 19 &&
        m_pDevice->m_relayMode != 0) {
        m_pRelayTimer->start(m_relayLimitMs);
    }

    if (m_picList.isEmpty()) {
        m_picList = m_pDev->uploadPictureFromMemory(m_pSession, Model_ServiceLocator::getPicList());
    }
    if (m_dravoPicList.isEmpty() && dravoEdition()) {
        m_dravoPicList = m_pDev->uploadPictureFromMemory(m_pSession, Model_ServiceLocator::getDravoPicList());
    }
    if (!m_pChannel->m_alarmList.isEmpty()) {
        updatePreviewPic(m_pChannel->m_alarmList.last(), 1);
    }
    m_bPreview = true;
    m_bPause = false;
    m_pVideoWidget->update();
}

void PreviewVideo::relayLimitReached()
{
    if (m_pSession == nullptr) return;
    if (Model_MsgHelper* helper = Msg()) {
        helper->Popinfo(LoadStringFromID(kTextRelayLimit), 0);
    }
    if (m_pFrame != nullptr) {
        m_pFrame->stopPreview(true);
    }
}

void PreviewVideo::stopVideo(bool pause)
{
    leaveVideoMode();
    // The relay limit belongs to the session being closed; a later session starts its own.
    m_pRelayTimer->stop();
    if (m_bRecord) record();
    if (m_bTalk) openTalk();
    if (m_bZoom) Zoom();
    m_bSound = false;

    if (m_pSession != nullptr) {
        m_bPreview = false;
        for (void* handle : qAsConst(m_picList)) {
            m_pDev->deletePicture(m_pSession, handle);
        }
        if (m_pDevice != nullptr && m_nVendorType == 0 && m_pDevice->m_paramWrap != nullptr &&
            m_pDevice->m_paramWrap->getRecordState(m_nChNo) != 0) {
            char buffer[64];
            std::memset(buffer, 0, sizeof(buffer));
            m_pDev->getRemotePlayTime(m_pSession, buffer, int(sizeof(buffer)));
            buffer[sizeof(buffer) - 1] = '\0';
            m_lastPrevTime = QString::fromLatin1(buffer);
        }
        m_picList.clear();
        m_dravoPicList.clear();
        m_pDev->stopPreview(m_pSession);
        m_pSession = nullptr;
        if (deviceLoginMode() && m_nStreamType == 0 && s_mainStreamNum > 0) {
            --s_mainStreamNum;
        }
        setChStateForStop(pause);
        qDebug() << "close video ch:" << m_nChNo << "pause:" << (pause ? "true" : "false");
    }
    m_bPreview = false;

    if (!pause && m_pChannel != nullptr) {
        PreviewMap::breakChToVideoMap(m_pChannel, this);
        if (m_pConnectedChannel) {
            disconnect(m_pConnectedChannel.data(), SIGNAL(videoState(bool)), this,
                       SLOT(videoLostForVideoScreen(bool)));
            m_pConnectedChannel = nullptr;
        }
        m_alarmMap.clear();
        m_bAlarmPic = false;
        m_pChannel = nullptr;
        m_nVendorType = 4;
    }
    update();
}

void PreviewVideo::stopPreview()
{
    stopVideo(false);
}

void PreviewVideo::pausePlayer()
{
    m_bPause = true;
    stopVideo(true);
}

void PreviewVideo::setChStateForStop(bool pause)
{
    if (m_pChannel == nullptr) return;
    int status = pause ? vnChannelData::kPreviewLostWhilePlaying : vnChannelData::kPreviewOffline;
    if (m_pDevice != nullptr && m_pDevice->m_connState == DeviceIteminfo::kConnLoggedIn) {
        const int state = m_pDevice->getChState(m_nChNo);
        if (state == 2) {
            status = vnChannelData::kPreviewOnline;
        } else if (state == 6) {
            status = vnChannelData::kPreviewAsleep;
        }
    }
    m_pChannel->setPreviewStatus(status, true);
}

void PreviewVideo::setStreamType(int type)
{
    if (type == m_nStreamType) return;
    if (!m_bPreview || m_pSession == nullptr) {
        // A bound cell that does not play (paused, or waiting for its device) starts on the
        // type it was last given; the main-stream limit applies at that start.
        if (m_pChannel != nullptr) {
            m_nStreamType = type;
        }
        return;
    }
    if (m_pDev == nullptr) return;
    const int old = m_nStreamType;
    m_nStreamType = type;
    const QString text = streamTypeText();
    if (deviceLoginMode() && old == 0 && m_nStreamType != 0 && s_mainStreamNum > 0) {
        --s_mainStreamNum;
    }
    if (m_nStreamType == old) return;
    QJsonObject request;
    request.insert(QStringLiteral("stream type"), text);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (m_pChannel != nullptr) {
        m_pChannel->m_nStreamType = quint64(m_nStreamType);
    }
    m_pDev->switchStreamType(m_pSession, json.constData());
}

void PreviewVideo::videoLostForVideoScreen(bool bVlost)
{
    const QString name = m_pDevice != nullptr ? m_pDevice->Name : QString();
    if (deviceLoginMode() && m_pDevice != nullptr) {
        if (bVlost && m_bPreview) {
            qDebug() << "simple offline stop dev:" << name << "ch:" << m_nChNo;
            m_bPause = true;
            stopVideo(true);
        } else if (!bVlost && m_pVideoWidget != nullptr) {
            qDebug() << "simple online start dev:" << name << "ch:" << m_nChNo;
            startPreview();
        }
        return;
    }
    if (bVlost && m_bPreview) {
        qDebug() << "offline stop dev:" << name << "ch:" << m_nChNo;
        m_bPause = true;
        stopVideo(true);
    } else if (!bVlost && m_pDevice != nullptr && m_pVideoWidget != nullptr) {
        qDebug() << "online start dev:" << name << "ch:" << m_nChNo;
        startPreview();
    }
}

void PreviewVideo::stopStream(qulonglong devID, int chNo)
{
    if (m_pChannel == nullptr) return;
    DeviceIteminfo* device = m_pChannel->getDevice();
    if (device == nullptr || device->ID != devID) return;
    if (chNo != -1 && chNo != m_nChNo) return;
    if (m_pFrame != nullptr) {
        m_pFrame->stopPreview(true);
    }
}

void PreviewVideo::customEvent(QEvent* event)
{
    const int type = int(event->type());
    if (type != kStatusEvent && type != kTalkDevEvent && type != kTalkChEvent) return;
    const QString status = eventStatus(static_cast<QDevDataEvent*>(event));
    if (type == kTalkDevEvent || type == kTalkChEvent) {
        // Only a talk this cell still has open is ended.
        if (m_pTalkSession == nullptr) return;
        if (status == QLatin1String("talk busy")) {
            Msg()->setMsg(LoadStringFromID(kTextTalkBusy), 0, false);
            endTalk();
        } else if (status == QLatin1String("talk close")) {
            endTalk();
        }
        return;
    }
    qDebug() << "preview:" << status << "ch:" << m_nChNo;
    // Statuses of a session this cell has already closed were posted before the close.
    if (m_pSession == nullptr) return;
    int toast = 0;
    if (status == QLatin1String("max preivew number")) {
        toast = kTextMaxPreview;
    } else if (status == QLatin1String("not enough bandwidth")) {
        toast = kTextBandwidth;
    } else if (status == QLatin1String("no authority")) {
        toast = kTextNoAuthority;
    } else if (status == QLatin1String("create decoder failed")) {
        toast = kTextDecoder;
    } else if (status == QLatin1String("network frame arrieved")) {
        if (m_pVideoWidget != nullptr) {
            enterVideoMode();
            m_bFirstFrame = true;
        }
        return;
    } else if (status == QLatin1String("open stream failed")) {
        if (m_pChannel != nullptr && m_pDevice != nullptr && m_pDevice->m_paramWrap != nullptr &&
            !m_pDevice->m_paramWrap->isSupportAutoConnect((unsigned long long)m_nChNo)) {
            videoLostForVideoScreen(true);
        }
        return;
    } else {
        return;
    }
    Msg()->setMsg(LoadStringFromID(toast), 0, false);
    if (m_pFrame != nullptr) {
        m_pFrame->stopPreview(true);
    }
}

void PreviewVideo::endTalk()
{
    if (m_pDev != nullptr) {
        m_pDev->stopTalk(m_pTalkSession);
    }
    m_pTalkSession = nullptr;
    m_bTalk = false;
    if (m_nOpenTalk > 0) --m_nOpenTalk;
    emit videoStatusChanged();
    if (deviceLoginMode()) {
        emit ChNStalkStatusChanged();
    }
}

void PreviewVideo::drawCallback(void* context, void* user)
{
    Q_UNUSED(context);
    if (user == nullptr) return;
    auto* cell = static_cast<PreviewVideo*>(static_cast<SessionRecord*>(user)->user);
    if (cell == nullptr) return;
    cell->onDrawCallback();
}

void PreviewVideo::onDrawCallback()
{
    if (m_bZoom && m_pSession != nullptr && m_pDev != nullptr && m_pVideoWidget != nullptr) {
        const QRect area = m_pVideoWidget->geometry();
        const float width = float(area.right() - area.left() + 1);
        const float height = float(area.bottom() - area.top() + 1);
        if (width > 0 && height > 0) {
            const vn_rect rect{float(m_rect.left()) / width, float(m_rect.top()) / height,
                               float(m_rect.right()) / width, float(m_rect.bottom()) / height};
            const vn_color red{1.0f, 0.0f, 0.0f};
            m_pDev->drawRect(m_pSession, red, &rect, 1);
        }
    }
    if (!dravoEdition()) {
        drawAlarmPicForCh();
        drawRecPicForCh();
    } else if (m_bFirstFrame) {
        drawDravoAlarmPicForCh();
    }
}

void PreviewVideo::hideLogoForVideo()
{
    if (m_pVideoWidget->hasLogo()) {
        m_pVideoWidget->setLogoHidden(true);
        m_pVideoWidget->repaint();
    }
    m_pVideoWidget->setVideoMode(true);
}

QByteArray PreviewVideo::previewRequest(const QString& streamType, bool autoConnect) const
{
    QJsonObject request;
    request.insert(QStringLiteral("channel"), m_nChNo);
    request.insert(QStringLiteral("stream type"), streamType);
    request.insert(QStringLiteral("auto connect"), autoConnect);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

_Stream_Params_ PreviewVideo::streamParams(const QByteArray& json)
{
    _Stream_Params_ params;
    std::memset(&params, 0, sizeof(params));
    params.receiver = this;
    params.user = this;
    params.json = json.constData();
    params.window = static_cast<QWidget*>(m_pVideoWidget);
    params.drawCallback = &PreviewVideo::drawCallback;
    return params;
}

void PreviewVideo::startPreviewForMap()
{
    if (m_pChannel == nullptr || m_pSession != nullptr) return;
    if (m_pDevice != nullptr) {
        m_pDev = m_pDevice->m_dev;
    }
    if (m_pDev == nullptr) return;
    hideLogoForVideo();
    m_nStreamType = 1;
    m_pChannel->m_nStreamType = 1;
    const bool autoConnect = m_pDevice != nullptr && m_pDevice->m_paramWrap != nullptr &&
                             m_pDevice->m_paramWrap->isSupportAutoConnect((unsigned long long)m_nChNo);
    const QByteArray json = previewRequest(QStringLiteral("sub stream"), autoConnect);
    m_pSession = m_pDev->startPreview(streamParams(json));
    enterVideoMode();
    m_bPreview = true;
    m_bPause = false;
}

void PreviewVideo::StopForMap()
{
    leaveVideoMode();
    if (m_pSession != nullptr) {
        m_bPreview = false;
        m_pDev->stopPreview(m_pSession);
        m_pSession = nullptr;
    }
    m_pChannel = nullptr;
    update();
}

bool PreviewVideo::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

void PreviewVideo::record()
{
    if (m_pSession == nullptr || m_pDev == nullptr) return;
    if (m_bRecord) {
        stopRecord();
    } else {
        startRecord();
    }
}

void PreviewVideo::startRecord()
{
    const QString file = FileSearch::getRecordFileName(QDateTime::currentDateTime(), m_pChannel,
                                                       FileSearch::MainViewRecord, false);
    // No name: the record folder could not be made (or the channel is gone).
    if (file.isEmpty()) {
        Msg()->setMsg(LoadStringFromID(kTextRecordFailed), 0, false);
        return;
    }
    const QString picture = recordPictureName(file);
    m_recordFile = file;
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool cover = settings != nullptr && settings->m_bCompleteVersion;
    QJsonObject request;
    request.insert(QStringLiteral("picture name"), cover ? picture : QString());
    request.insert(QStringLiteral("file name"), file);
    request.insert(QStringLiteral("max single file size"), qint64(Model_ServiceLocator::getVideoMaxSize()));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (m_pDev->startRecord(m_pSession, json.constData()) < 0) {
        Msg()->setMsg(LoadStringFromID(kTextRecordFailed), 0, false);
        return;
    }
    Msg()->setMsg(LoadStringFromID(kTextRecordStarted), 0, false);
    m_bRecord = true;
}

QString PreviewVideo::recordPictureName(const QString& file)
{
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const int slash = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return (dot <= slash ? file : file.left(dot)) + QStringLiteral(".png");
}

void PreviewVideo::stopRecord()
{
    const int result = m_pDev->stopRecord(m_pSession);
    m_bRecord = false;
    // A failed stop keeps the file: what was written before may well be a whole recording.
    Msg()->Popup(m_recordFile, 2, result >= 0, false, 3000, true);
}

void PreviewVideo::openTalk()
{
    if (m_bTalk) {
        endTalk();
        return;
    }
    if (m_pChannel == nullptr || m_pTalkSession != nullptr) return;
    int mode = -1;
    QString modeText;
    if (m_pDevice != nullptr && m_pDevice->m_paramWrap != nullptr) {
        modeText = m_pDevice->m_paramWrap->getDevTalkMode(mode, m_nChNo);
    }
    QJsonObject request;
    request.insert(QStringLiteral("talk mode"), modeText);
    if (mode == 1 || mode == 2 || mode == 4) {
        request.insert(QStringLiteral("channel"), m_nChNo);
    }
    request.insert(QStringLiteral("sample rate"), 8000);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params;
    std::memset(&params, 0, sizeof(params));
    params.receiver = this;
    params.user = this;
    params.json = json.constData();
    void* handle = nullptr;
    if (m_pDev != nullptr) {
        switch (mode) {
        case 0:
        case 3:
        case 4:
            handle = m_pDev->startTalkToDev(params);
            break;
        case 1:
        case 2:
            handle = m_pDev->startTalkToCh(params);
            break;
        default:
            break;
        }
    }
    if (handle == nullptr) {
        Msg()->setMsg(LoadStringFromID(kTextTalkBusy), 0, false);
    } else {
        m_pTalkSession = handle;
        m_bTalk = true;
        ++m_nOpenTalk;
        emit videoStatusChanged();
    }
    if (deviceLoginMode()) {
        emit ChNStalkStatusChanged();
    }
}

void PreviewVideo::Zoom()
{
    m_bZoom = false;
    m_bMousePress = false;
    m_rect = QRect();
    m_RectLastZoom = QRect();
}

void PreviewVideo::capture()
{
    if (m_pSession == nullptr || m_pDev == nullptr) return;
    const QString picture = FileSearch::getCaptureFileName(QDateTime::currentDateTime(), m_pChannel,
                                                           FileSearch::MainViewCapture, false, false);
    // No name: the capture folder could not be made (or the channel is gone).
    if (picture.isEmpty()) {
        Msg()->setMsg(LoadStringFromID(kTextCaptureFailed), 0, false);
        return;
    }
    QJsonObject request;
    request.insert(QStringLiteral("picture name"), picture);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (m_pDev->capturePictureByLocal(m_pSession, json.constData()) < 0) {
        Msg()->setMsg(LoadStringFromID(kTextCaptureFailed), 0, false);
        return;
    }
    Msg()->Popup(picture, 1, true, false, 3000, true);
}

void PreviewVideo::connectSoundRequest()
{
    connect(soundDistributor(), &DevMsgDistributor::closeSoundRequest, this,
            &PreviewVideo::closeSoundSwitchVideo, Qt::UniqueConnection);
}

void PreviewVideo::disconnectSoundRequest()
{
    disconnect(soundDistributor(), &DevMsgDistributor::closeSoundRequest, this,
               &PreviewVideo::closeSoundSwitchVideo);
}

void PreviewVideo::openSound()
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr || m_bSound) return;
    soundDistributor()->openSound(m_pDev, m_pSession, 1);
    m_bSound = true;
    m_bSoundOpen = true;
    qDebug() << "ch:" << (m_pChannel != nullptr ? m_pChannel->m_strName : QString()) << "opensound";
    connectSoundRequest();
}

void PreviewVideo::closeSound()
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr || !m_bSound) return;
    m_pDev->soundControl(m_pSession, 0);
    m_bSoundOpen = false;
    m_bSound = false;
    qDebug() << "ch:" << (m_pChannel != nullptr ? m_pChannel->m_strName : QString()) << "closeSound";
    disconnectSoundRequest();
    emit videoStatusChanged();
}

void PreviewVideo::openOrCloseSound()
{
    if (m_bSound) {
        closeSound();
    } else {
        openSound();
    }
}

void PreviewVideo::setSound(bool on)
{
    if (on) {
        openSound();
    } else {
        closeSound();
    }
}

void PreviewVideo::close_Volume()
{
    m_bSound = false;
}

void PreviewVideo::setVolumeResp(int volume)
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr) return;
    const int result = m_pDev->setVolume(m_pSession, volume);
    qDebug() << "ch:" << (m_pChannel != nullptr ? m_pChannel->m_strName : QString()) << "value:" << volume
             << "!!!!setVolume:" << result;
}

int PreviewVideo::getRemoteVolume()
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr) return 0;
    return m_pDev->getVolume(m_pSession);
}

void PreviewVideo::swtichDisplayScale(int index)
{
    Q_UNUSED(index);
}

void PreviewVideo::updatePreviewPic(int alarmType, int state)
{
    Q_UNUSED(alarmType);
    Q_UNUSED(state);
}

void PreviewVideo::drawAlarmPicForCh() {}

void PreviewVideo::drawRecPicForCh() {}

void PreviewVideo::drawDravoAlarmPicForCh() {}

void PreviewVideo::openSoundSwitchVideo()
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr || !m_bSound || m_bSoundOpen) return;
    soundDistributor()->openSound(m_pDev, m_pSession, 1);
    m_bSoundOpen = true;
    connectSoundRequest();
}

void PreviewVideo::closeSoundSwitchVideo()
{
    // A cell stopped meanwhile has no session to silence.
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr || !m_bSound || !m_bSoundOpen) return;
    m_pDev->soundControl(m_pSession, 0);
    m_bSoundOpen = false;
    disconnectSoundRequest();
    emit videoStatusChanged();
}

void PreviewVideo::hddAlaramSlot(int flag)
{
    m_nHddAlarm = flag;
}

void PreviewVideo::drawHddAlarmPic(int level)
{
    m_nHddAlarm = level;
}
