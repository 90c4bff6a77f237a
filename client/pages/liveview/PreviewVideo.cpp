/*
 * Runs one live video cell: it binds a channel, opens and closes a stream session through the
 * device facade m_pDev, and adds recording, talk, sound, digital zoom and overlay marks to that
 * session. Binding must come before starting, and nearly every operation checks m_pSession first,
 * because the handle exists only between a start and a stop. The facade answers in two ways:
 * posted events carry JSON statuses to customEvent, and a draw callback paints the zoom band and
 * marks over the picture. Stops of framed cells end in stopVideo, which either pauses and keeps
 * the binding or unbinds. Cells without a frame have their own shorter start, stop and logout
 * path. Main streams and open talks are counted in statics shared by all cells.
 */
#include "PreviewVideo.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "DevMsgDistributor.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "PreviewFileSaving.h"
#include "PreviewMap.h"
#include "PreviewVideoFrame.h"
#include "PreviewVideoSetting.h"
#include "QDevDataEvent.h"
#include "ResFun.h"
#include "SessionRecord.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VideoScreen.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vendor_dispatch.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

// Main-stream slots in use, counted across cells and only in device login mode. streamTypeText
// takes a slot; a refused start, stopVideo and a live switch away from type 0 give it back. A new
// path that ends a main stream must do the same, or later starts fall back to the sub stream too
// early.
int PreviewVideo::s_mainStreamNum = 0;
// Talks open across all cells: openTalk raises it once a handle is held, and endTalk lowers it but
// not below zero.
int PreviewVideo::m_nOpenTalk = 0;

namespace {

constexpr int kTextMainStreamLimit = 284;
constexpr int kTextMaxPreview = 135;
constexpr int kTextBandwidth = 220;
constexpr int kTextNoAuthority = 184;
constexpr int kTextDecoder = 1227;
constexpr int kTextTalkBusy = 169;
constexpr int kTextRelayLimit = 996;
constexpr int kTextNotSupported = 1147;
constexpr int kTextVideoSettings = 311;

// The blocking colour query's answer buffer.
constexpr int kRgbAnswerBytes = 1048576;
constexpr int kColourPage = 508;

// A release this close after the previous one is a (double) click that resets the zoom.
constexpr int kZoomClickMs = 299;
// Drags shorter than this in either direction draw no rubber band.
constexpr int kZoomMinDrag = 4;
// Zoom areas narrower or lower than this (pixels of the unzoomed picture) are refused.
constexpr int kZoomMinArea = 10;

// Alarm marks: side, margin and the smallest large cell.
constexpr int kMark = 32;
constexpr int kMarkMargin = 5;
constexpr int kLargeCellWidth = 201;
constexpr int kLargeCellHeight = 147;
// Small cells scale their marks from this reference cell.
constexpr int kRefWidth = 200;
constexpr int kRefHeight = 146;
// The widest cell whose scaled mark is still 32 pixels: 206 * 32 / 200 gives 32 in integer
// arithmetic, while 207 would already give 33 and outgrow the full mark.
constexpr int kFullMarkWidthCell = 206;

// Indices of the standard and Dravo picture lists.
constexpr int kPicRecording = 4;
// The values are positions in m_dravoPicList, so the order must match the list that
// getDravoPicList supplies; inserting an entry shifts those after it.
enum DravoPic { kGreenMotion = 0, kRedMotion, kGreenIo, kRedIo, kGreenPir, kRedPir, kContinuous, kRedHdd };

// Device alarm code to the index of its mark in the standard picture list; -1 for codes
// without a mark.
int alarmPictureIndex(int code)
{
    // No alarm code maps to 4, because that place in the same list holds the recording mark, which
    // drawRecPicForCh takes directly.
    switch (code) {
    case 187: return 3;
    case 191: return 2;
    case 192: return 5;
    case 207: return 0;
    case 215: return 8;
    case 216: return 7;
    case 218: return 6;
    case 248: return 9;
    case 249: return 10;
    case 250: return 11;
    case 251: return 1;
    default: return -1;
    }
}

// These three codes are what getRecFlag is asked about for the green marks; the red ones come from
// the channel's record state instead.
constexpr int kMotionCode = 191;
constexpr int kIoCode = 192;
constexpr int kPirCode = 187;

// A mark of the top row ending at x = right in a w x h cell: 32 pixels square with a margin
// of 5 in large cells; smaller cells scale it from the reference cell, keeping the full
// width once they are wider than kFullMarkWidthCell and never reaching lower than a large
// cell's mark.
QRect topMark(int w, int h, int right)
{
    int left = right - kMark;
    int bottom = kMark + kMarkMargin;
    // Example: a 100 x 73 cell with right = 95 gets left = 95 - 100 * 32 / 200 = 79 and bottom =
    // 73 * 32 / 146 + 5 = 21, so the mark shrinks to half its size while the margin stays at 5.
    if (w < kLargeCellWidth || h < kLargeCellHeight) {
        if (w <= kFullMarkWidthCell) left = right - w * kMark / kRefWidth;
        bottom = std::min(h * kMark / kRefHeight + kMarkMargin, kMark + kMarkMargin);
    }
    // Built from two corner points, so right() and bottom() return exactly these numbers, which
    // the drawing code then turns into fractions.
    return QRect(QPoint(left, kMarkMargin), QPoint(right, bottom));
}

bool inSet(int state, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), state) != set.end();
}

QCursor zoomCursor()
{
    return QCursor(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon"))));
}

// A colour value of the answer: its low byte when it is a number, else 0.
uchar answerByte(const QJsonObject& answer, const char* key)
{
    const QJsonValue value = answer.value(QLatin1String(key));
    if (!value.isDouble()) return 0;
    const double number = value.toDouble();
    // Converting a double outside the int range is undefined in C++, so such numbers are turned
    // away before the cast. Within the range only the low byte stays: 300 becomes 44.
    if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) return 0;
    return uchar(int(number) & 0xFF);
}

// The hook lives in a function-local static, so it is constructed at first use whatever the order
// of static initialisation. One hook serves all cells.
PreviewVideo::FisheyeHook& fisheyeHook()
{
    static PreviewVideo::FisheyeHook hook;
    return hook;
}

bool deviceLoginMode()
{
    // In this mode main streams are counted against the device's limit, and talk changes are also
    // announced with ChNStalkStatusChanged.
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
    // The length is passed on explicitly, so the event text does not have to end in a zero byte.
    if (event->data() == nullptr || event->len() <= 0) return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(event->data(), event->len()));
    if (!doc.isObject()) return QString();
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isString() ? status.toString() : QString();
}

// The application's alarm distributor, through which cells switch sound on.
DevMsgDistributor* soundDistributor()
{
    return DevMsgDistributor::getmsgDistributor();
}

}  // namespace

PreviewVideo::PreviewVideo(PreviewVideoFrame* frame, QWidget* parent) : QWidget(parent), m_pFrame(frame)
{
    m_pRelayTimer = new QTimer(this);
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &PreviewVideo::relayLimitReached);

    m_pVideoWidget = new VideoScreen(this);
    // With zoom on, the mouse is followed on the screen widget and not on this one, so its events
    // have to pass through eventFilter.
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
    // The frame this video belongs to is already being destroyed (the video is its child):
    // the stop below must not call back into it.
    if (m_pFrame != nullptr) {
        // Stopping an open talk emits videoStatusChanged; with the connections cut, that signal no
        // longer reaches the frame.
        disconnect(this, nullptr, m_pFrame, nullptr);
    }
    // A cell that is bound but not playing (paused, or its start was refused) still has its
    // map entries: it leaves them too, so no lookup hands out a destroyed cell.
    if (m_bPreview || m_pChannel != nullptr) {
        stopVideo(false);
    }
}

// The value is read when startPreview arms the timer, so a change does not affect a limit that is
// already running.
void PreviewVideo::setRelayLimitInterval(int ms)
{
    m_relayLimitMs = ms;
}

// Binds the cell to a channel and follows three signals: device logout, disk alarm and loss or
// return of the video. Connections move only when the object behind them changes, so binding the
// same channel again does not make a slot run twice. A null channel leaves the current binding as
// it is.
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
        // The old connections are cut above, while the old pointers are still known. A channel
        // without a device leaves both pointers null, and nothing is connected.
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
    // The fields are filled before the cell enters the map, so a lookup by channel finds a cell
    // that is already bound.
    setPreviewChannelForEMap(ch);
    PreviewMap::mapChToVideo(ch, this);
}

// Called at each binding, but it connects only when the tree is a different one, so a destroyed
// node is reported to this cell once.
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
    // Qt drops the connections of a destroyed sender by itself, so clearing the pointer is enough
    // here.
    m_pConnectedChannel = nullptr;
    // With m_pChannel already null, stopVideo skips breakChToVideoMap, so the map entries are
    // removed here by cell instead of by channel.
    PreviewMap::dropCell(this);
    stopVideo(false);
    // stopVideo resets the alarm state and vendor type only while a channel is still bound, so
    // that part of the unbinding is repeated here.
    m_bPause = false;
    m_alarmMap.clear();
    m_bAlarmPic = false;
    m_nVendorType = 4;
    qDebug() << "channel deleted, cell stopped ch:" << m_nChNo;
}

// Copies what the cell needs from the channel and its device. Cells without a frame may use it
// alone; setPreviewChannel builds on it and adds the map entry and signal connections. The facade
// may still be null at this point, which is why both start methods fetch it again.
void PreviewVideo::setPreviewChannelForEMap(vnChannelData* ch)
{
    if (ch == nullptr) return;
    watchTree();
    DeviceIteminfo* device = ch->getDevice();
    m_pChannel = ch;
    m_nChNo = int(ch->m_nChannelNo);
    // 4 stands in for the type when there is no device; unbinding a cell sets the same value.
    m_nVendorType = device != nullptr ? device->FactoryType : 4;
    m_pDev = device != nullptr ? device->m_dev : nullptr;
    m_pDevice = device;
    m_nStreamType = int(ch->m_nStreamType);
    // A lambda connection can be cut only through its handle, so the previous one goes first.
    // Otherwise each rebinding would add another logout handler.
    QObject::disconnect(m_mapLogout);
    if (device != nullptr) {
        m_mapLogout = connect(device, &DeviceIteminfo::DevLogout, this,
                              [this](qulonglong, int chNo) { dropMapSession(chNo); });
    }
}

// Logout handling for cells without a frame; framed cells are stopped through stopStream. A chNo
// of -1 means all channels of the device. The channel stays bound, so startPreviewForMap can open
// it again with the device's new facade.
void PreviewVideo::dropMapSession(int chNo)
{
    if (m_pFrame != nullptr || (chNo != -1 && chNo != m_nChNo)) return;
    if (m_pSession != nullptr && m_pDev != nullptr) {
        // The recording is closed first, because record() returns without doing anything once the
        // session pointer is null.
        if (m_bRecord) record();
        m_pDev->stopPreview(m_pSession);
    }
    m_pSession = nullptr;
    m_bPreview = false;
    m_pDev = nullptr;
    leaveVideoMode();
    update();
}

// Returns the request text for m_nStreamType, but also changes state: it may take a main-stream
// slot or lower the type to 1. Call it once per start or switch and read m_nStreamType afterwards.
// Types outside 0 to 2 give an empty text.
QString PreviewVideo::streamTypeText()
{
    switch (m_nStreamType) {
    case 0:
        if (deviceLoginMode()) {
            // With a limit of 4, counts 0 to 3 let the start through and raise the count. At 4 the
            // user gets a notice and the cell continues on the sub stream without taking a slot.
            if (m_pDevice != nullptr && s_mainStreamNum < m_pDevice->m_previewLimit) {
                ++s_mainStreamNum;
            } else {
                *Msg() << ToastKind::Notice << LoadStringFromID(kTextMainStreamLimit);
                m_nStreamType = 1;
                return QStringLiteral("sub stream");
            }
        }
        return QStringLiteral("main stream");
    case 1:
        return QStringLiteral("sub stream");
    case 2:
        // A channel that does not support the mobile stream falls back to the sub stream without a
        // message.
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
    // Undoes hideLogoForVideo, so the idle cell shows its logo again.
    m_pVideoWidget->setLogoHidden(false);
    m_pVideoWidget->update();
}

// Opens the session for the bound channel. It returns quietly when something needed is missing or
// a session already exists, so the online signal may call it on a playing cell without opening a
// second stream.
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

    // Set before the device is asked; a refusal puts the status back through setChStateForStop.
    m_pChannel->setPreviewStatus(vnChannelData::kPreviewPlaying, true);
    // Alarm state from an earlier session is dropped here. An alarm the channel still lists is
    // raised again below, once the pictures are uploaded.
    m_alarmMap.clear();
    m_bAlarmPic = false;
    m_bFirstFrame = false;

    hideLogoForVideo();

    const QByteArray json = previewRequest(streamTypeText(), wrap->isSupportAutoConnect((unsigned long long)m_nChNo));
    // Must follow streamTypeText, which may have lowered the type; the channel has to store the
    // type really requested.
    m_pChannel->m_nStreamType = quint64(m_nStreamType);

    _Stream_Params_ params = streamParams(json);
    // params holds bare pointers into json and picture, so both byte arrays have to outlive the
    // startPreview call.
    QByteArray picture;
    if (auto* window = dynamic_cast<MainWindow*>(VNWindBase::s_mainwindow)) {
        const bool loading = wrap->isWirelessBattery() || m_pDevice->isP2pLogin();
        // Wireless battery devices and P2P logins get image 0, others image 1. Without a main
        // window or image data the request goes out with no picture.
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
        // Gives back the slot streamTypeText took for this start; stopVideo cannot do it, because
        // it returns slots only for a cell that has a session.
        if (deviceLoginMode() && m_nStreamType == 0 && s_mainStreamNum > 0) {
            --s_mainStreamNum;
        }
        setChStateForStop(true);
        m_bPreview = false;
        m_bPause = false;
        qDebug() << "preview refused ch:" << m_nChNo;
        return;
    }

    // Sessions that meet these conditions are limited in time: when the timer fires,
    // relayLimitReached tells the user and stops the cell. It is armed only after the session is
    // open, so a refused start does not begin a countdown.
    if (m_pDevice->P2PID.startsWith(QLatin1String("VNV"), Qt::CaseInsensitive) && m_pDevice->P2PID.size() <= 19 &&
        m_pDevice->m_relayMode != 0) {
        m_pRelayTimer->start(m_relayLimitMs);
    }

    // Picture handles are obtained for this session. stopVideo empties both lists, which makes the
    // next session upload its own.
    if (m_picList.isEmpty()) {
        m_picList = m_pDev->uploadPictureFromMemory(m_pSession, Model_ServiceLocator::getPicList());
    }
    if (m_dravoPicList.isEmpty() && dravoEdition()) {
        m_dravoPicList = m_pDev->uploadPictureFromMemory(m_pSession, Model_ServiceLocator::getDravoPicList());
    }
    // Has to come after the upload and with the session set: updatePreviewPic returns early
    // without a session and picks its mark from m_picList.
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

// Closes everything the cell has open. With pause true the channel, map entry and signal
// connections remain, so the cell can start again when the video returns; with false the cell is
// unbound as well. It also works on a cell without a session, which the destructor and the
// unbinding of paused cells rely on.
void PreviewVideo::stopVideo(bool pause)
{
    leaveVideoMode();
    // The relay limit belongs to the session being closed; a later session starts its own.
    m_pRelayTimer->stop();
    // Recording and zoom are toggles that need a live session, so they are switched off before it
    // closes. openTalk likewise ends the talk when one is open.
    if (m_bRecord) record();
    if (m_bTalk) openTalk();
    if (m_bZoom) Zoom();
    // No soundControl call is made here; the cleared flag makes the later sound handlers ignore
    // this cell.
    m_bSound = false;

    if (m_pSession != nullptr) {
        m_bPreview = false;
        // The handles are deleted while the session they were uploaded to is still open.
        for (void* handle : qAsConst(m_picList)) {
            m_pDev->deletePicture(m_pSession, handle);
        }
        // The time can only be asked of an open session, so this precedes stopPreview. The last
        // byte is set to zero afterwards, so that fromLatin1 finds an end even if the buffer was
        // filled completely.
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
        // Kept inside the session branch so that stopping an already stopped cell does not give
        // back a second slot.
        if (deviceLoginMode() && m_nStreamType == 0 && s_mainStreamNum > 0) {
            --s_mainStreamNum;
        }
        // Needs m_pChannel, which the unbinding below sets to null.
        setChStateForStop(pause);
        qDebug() << "close video ch:" << m_nChNo << "pause:" << (pause ? "true" : "false");
    }
    m_bPreview = false;

    if (!pause && m_pChannel != nullptr) {
        PreviewMap::breakChToVideoMap(m_pChannel, this);
        // Without this, the video returning on the old channel would still reach the cell. The
        // device connections are left in place; stopStream and drawHddAlarmPic return when no
        // channel is bound.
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
    // stopVideo does not touch this flag; the next successful start clears it.
    m_bPause = true;
    stopVideo(true);
}

// Chooses the channel status shown after a stop. The pause flag gives the starting value, and a
// logged-in device overrides it when it reports state 2 (online) or 6 (asleep). Without a channel
// nothing is written, which treeNodeDestroyed depends on.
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

// Switches a playing cell to another stream type inside its open session, without a stop and
// restart.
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
    // streamTypeText has already taken a slot if the new type is 0, so only leaving type 0 gives
    // one back. Going from 0 to an unsupported type 2 ends at type 1 and returns the slot.
    if (deviceLoginMode() && old == 0 && m_nStreamType != 0 && s_mainStreamNum > 0) {
        --s_mainStreamNum;
    }
    // Reached when the request was lowered to the type already playing: from 1 to 0 with no free
    // slot comes back as 1, and the device is not asked.
    if (m_nStreamType == old) return;
    QJsonObject request;
    request.insert(QStringLiteral("stream type"), text);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (m_pChannel != nullptr) {
        m_pChannel->m_nStreamType = quint64(m_nStreamType);
    }
    m_pDev->switchStreamType(m_pSession, json.constData());
}

// Reacts to the channel losing or regaining its video. A loss pauses a playing cell but keeps it
// bound, so the return signal still arrives and starts it again.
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

// Logout handling for framed cells. The device connection outlives an unbinding, so the sender is
// checked against the device of the channel bound now. A chNo of -1 covers all channels of the
// device.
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

// Handles the statuses posted for this cell's preview and talk. The texts are compared letter for
// letter, so they must stay spelled as they arrive. Refusals show a message and stop the cell
// through its frame; unknown statuses are ignored.
void PreviewVideo::customEvent(QEvent* event)
{
    const int type = int(event->type());
    if (type != kStatusEvent && type != kTalkDevEvent && type != kTalkChEvent) return;
    const QString status = eventStatus(static_cast<QDevDataEvent*>(event));
    if (type == kTalkDevEvent || type == kTalkChEvent) {
        // Only a talk this cell still has open is ended.
        if (m_pTalkSession == nullptr) return;
        if (status == QLatin1String("talk busy")) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextTalkBusy);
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
            // Lets onDrawCallback start painting the marks from m_dravoPicList, which wait for a
            // picture from the network.
            m_bFirstFrame = true;
        }
        return;
    } else if (status == QLatin1String("open stream failed")) {
        // Only a channel without auto connect is handled as lost and paused here. With auto
        // connect the session is left open.
        if (m_pChannel != nullptr && m_pDevice != nullptr && m_pDevice->m_paramWrap != nullptr &&
            !m_pDevice->m_paramWrap->isSupportAutoConnect((unsigned long long)m_nChNo)) {
            videoLostForVideoScreen(true);
        }
        return;
    } else {
        return;
    }
    *Msg() << ToastKind::Failure << LoadStringFromID(toast);
    if (m_pFrame != nullptr) {
        m_pFrame->stopPreview(true);
    }
}

// Shared end of a talk, whether the user toggles it off or the device reports it busy or closed.
// Clearing m_pTalkSession makes customEvent ignore talk statuses that arrive later.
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

// Static entry point for the facade: user points to a SessionRecord, and that record's own user
// field holds the cell.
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
    drawRectForZoom();
    if (!dravoEdition()) {
        // The alarm mark goes first because it sets m_picRect, which drawRecPicForCh reads to
        // place itself beside it.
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
        // repaint() paints at once, whereas update() would wait for the event loop; the logo is
        // therefore gone before the caller opens the stream.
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

// The result keeps a pointer into json, not a copy, so the caller must hold the byte array until
// the start call has returned.
_Stream_Params_ PreviewVideo::streamParams(const QByteArray& json)
{
    _Stream_Params_ params = makeStreamParams(this, this, json.constData(), static_cast<QWidget*>(m_pVideoWidget));
    params.drawCallback = &PreviewVideo::drawCallback;
    return params;
}

// Start for cells bound through setPreviewChannelForEMap. It uses the sub stream, so no
// main-stream slot is counted, and uploads no pictures, so the mark drawing finds empty lists and
// returns.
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

// Closes the session and unbinds the channel. PreviewMap is not involved, because
// setPreviewChannelForEMap makes no entry there.
void PreviewVideo::StopForMap()
{
    leaveVideoMode();
    if (m_pSession != nullptr) {
        m_bPreview = false;
        if (m_pDev != nullptr) m_pDev->stopPreview(m_pSession);
        m_pSession = nullptr;
    }
    m_pChannel = nullptr;
    update();
}

void PreviewVideo::drawRectForZoom()
{
    if (!m_bZoom || m_pSession == nullptr || m_pDev == nullptr || m_pVideoWidget == nullptr || m_rect.isNull()) {
        return;
    }
    const QRect area = m_pVideoWidget->geometry();
    const float width = float(area.right() - area.left() + 1);
    const float height = float(area.bottom() - area.top() + 1);
    if (width > 0 && height > 0) {
        // The facade takes fractions of the surface. In a 400 x 300 widget a band at (100, 75)
        // sized 200 x 150 becomes left 0.25, top 0.25, right 299 / 400 = 0.7475 and bottom 224 /
        // 300 = 0.7467, since QRect's right and bottom are the last pixels inside.
        const vn_rect rect{float(m_rect.left()) / width, float(m_rect.top()) / height, float(m_rect.right()) / width,
                           float(m_rect.bottom()) / height};
        const vn_color red{1.0f, 0.0f, 0.0f};
        m_pDev->drawRect(m_pSession, red, &rect, 1);
    }
}

// While zoom is on, follows the mouse over the screen widget: press sets the start point, move
// updates the band, release hands over to zoomRelease. With zoom off the events pass through
// untouched.
bool PreviewVideo::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_bZoom || watched != m_pVideoWidget) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        m_bMousePress = true;
        m_zoomStart = at;
        m_zoomEnd = at;
        break;
    }
    case QEvent::MouseMove: {
        if (!m_bMousePress) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        const int dx = at.x() - m_zoomStart.x();
        const int dy = at.y() - m_zoomStart.y();
        // m_zoomEnd keeps its old value for such short moves. A drag that never passes this test
        // therefore still has end equal to start at release and counts as a click: from (50, 50)
        // to (53, 90) resets the zoom.
        if (std::abs(dx) < kZoomMinDrag || std::abs(dy) < kZoomMinDrag) return false;
        m_zoomEnd = at;
        m_rect = QRect(std::min(at.x(), m_zoomStart.x()), std::min(at.y(), m_zoomStart.y()), std::abs(dx),
                       std::abs(dy));
        m_pVideoWidget->update();
        break;
    }
    case QEvent::MouseButtonRelease: {
        bool result = false;
        // A true return means the release is finished, and result says whether the event is
        // swallowed: yes for a click, no for a refused area. A false return continues with the
        // normal end of a drag.
        if (zoomRelease(result)) return result;
        m_bMousePress = false;
        m_pVideoWidget->update();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Decides what a mouse release means: a click or quick second release shows the whole picture
// again, a usable drag zooms in, and a drag giving too small an area changes nothing.
// m_RectLastZoom keeps the current view in pixels of the unzoomed picture.
bool PreviewVideo::zoomRelease(bool& filterResult)
{
    const QTime now = m_zoomClock ? m_zoomClock() : QTime::currentTime();
    if (m_lastRelease.isValid()) {
        // QTime has no date, so a later time after midnight looks earlier. From 23:59:59.900 to
        // 00:00:00.100 msecsTo gives -86399800, and adding a day makes it 200, which is within the
        // click limit.
        int since = m_lastRelease.msecsTo(now);
        if (since < 0) since += 24 * 3600 * 1000;  // across midnight
        if (since <= kZoomClickMs) m_zoomStart = m_zoomEnd;
    }
    m_lastRelease = now;
    if (m_zoomStart == m_zoomEnd) {
        m_rect = QRect();
        m_RectLastZoom = QRect();
        m_bMousePress = false;
        sendWholeView();
        m_pVideoWidget->update();
        filterResult = true;
        return true;
    }
    m_rect = m_rect.normalized();
    const int surfaceWidth = m_pVideoWidget->width();
    const int surfaceHeight = m_pVideoWidget->height();
    // A surface without an area has no fractions: the drag ends without a zoom.
    if (!m_rect.isNull() && surfaceWidth > 0 && surfaceHeight > 0) {
        // On the first zoom the surface still shows the whole picture, so the band can be used as
        // it is.
        if (m_RectLastZoom.isNull()) {
            m_RectLastZoom = m_rect;
        } else {
            // Later drags are made on an enlarged picture and are scaled back. On a 400 x 300
            // surface showing (100, 75, 200 x 150) both factors are 0.5, so a band at (40, 30)
            // sized 100 x 60 selects (120, 90) sized 50 x 30.
            const double sx = double(m_RectLastZoom.width()) / double(surfaceWidth);
            const double sy = double(m_RectLastZoom.height()) / double(surfaceHeight);
            const QRect area(m_RectLastZoom.left() + int(m_rect.left() * sx), m_RectLastZoom.top() + int(m_rect.top() * sy),
                             int(m_rect.width() * sx), int(m_rect.height() * sy));
            if (area.width() < kZoomMinArea || area.height() < kZoomMinArea) {
                qDebug() << "AAAAAAAAAAAAAAAAAAAA m_RectLastZoom" << m_RectLastZoom;
                m_rect = QRect();
                m_bMousePress = false;
                m_pVideoWidget->update();
                qDebug() << "SSSSSSSSSSSSSSSSSSSSS m_RectLastZoom" << m_RectLastZoom;
                filterResult = false;
                return true;
            }
            // Stored only after the size test, so a refused drag leaves the current view and the
            // base for the next drag unchanged.
            m_RectLastZoom = area;
        }
        sendViewArea();
    }
    // A null rectangle stops drawRectForZoom from painting the band of the finished drag.
    m_rect = QRect();
    return false;
}

void PreviewVideo::sendViewArea()
{
    if (m_pDev == nullptr || m_pSession == nullptr || m_pVideoWidget == nullptr) return;
    const float w = float(m_pVideoWidget->width());
    const float h = float(m_pVideoWidget->height());
    if (w <= 0 || h <= 0) return;
    // Caps a drag that ran past the right or bottom edge: a coordinate of 420 on a surface 400
    // wide gives 1.05 and is sent as 1.
    const vn_rect area{std::min(1.0f, float(m_RectLastZoom.left()) / w), std::min(1.0f, float(m_RectLastZoom.top()) / h),
                       std::min(1.0f, float(m_RectLastZoom.right()) / w),
                       std::min(1.0f, float(m_RectLastZoom.bottom()) / h)};
    m_pDev->setViewArea(m_pSession, &area);
}

void PreviewVideo::sendWholeView()
{
    if (m_pDev == nullptr || m_pSession == nullptr) return;
    const vn_rect whole{0.0f, 0.0f, 1.0f, 1.0f};
    m_pDev->setViewArea(m_pSession, &whole);
}

// Replaces the time source for the click test; an empty function brings back QTime::currentTime.
void PreviewVideo::setZoomClock(ZoomClock clock)
{
    m_zoomClock = std::move(clock);
}

// The application-wide cursor of the live cells and their bar: one entry on the override
// stack, changed in place, so hovering cells and refreshing the bar never grow the stack.
void PreviewVideo::setCellCursor(const QCursor& cursor)
{
    if (QApplication::overrideCursor() == nullptr) {
        QApplication::setOverrideCursor(cursor);
    } else {
        QApplication::changeOverrideCursor(cursor);
    }
}

void PreviewVideo::enterEvent(QEvent* event)
{
    setCellCursor(m_bZoom ? zoomCursor() : QCursor(Qt::ArrowCursor));
    QWidget::enterEvent(event);
}

void PreviewVideo::leaveEvent(QEvent* event)
{
    setCellCursor(QCursor(Qt::ArrowCursor));
    QWidget::leaveEvent(event);
}

// Toggles local recording. startRecord fills m_recordFile, which stopRecord needs later, and its
// result becomes the flag, so a start that failed leaves the cell not recording.
void PreviewVideo::record()
{
    if (m_pSession == nullptr || m_pDev == nullptr) return;
    if (m_bRecord) {
        m_bRecord = false;
        PreviewFileSaving::stopRecord(m_pDev, m_pSession, m_recordFile);
    } else {
        m_bRecord = PreviewFileSaving::startRecord(m_pDev, m_pSession, m_pChannel, &m_recordFile);
    }
}

// Toggles talk. The talk has its own handle and does not need a running preview, only a bound
// channel and a facade.
void PreviewVideo::openTalk()
{
    if (m_bTalk) {
        endTalk();
        return;
    }
    if (m_pChannel == nullptr || m_pTalkSession != nullptr) return;
    // Stays -1 when there is no parameter wrap; no start call is then made, and the user gets the
    // busy message.
    int mode = -1;
    QString modeText;
    if (m_pDevice != nullptr && m_pDevice->m_paramWrap != nullptr) {
        modeText = m_pDevice->m_paramWrap->getDevTalkMode(mode, m_nChNo);
    }
    QJsonObject request;
    request.insert(QStringLiteral("talk mode"), modeText);
    // Mode 4 names the channel in its request although it is started with startTalkToDev below, so
    // this list and the switch differ on purpose and must be kept in step separately.
    if (mode == 1 || mode == 2 || mode == 4) {
        request.insert(QStringLiteral("channel"), m_nChNo);
    }
    request.insert(QStringLiteral("sample rate"), 8000);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const _Stream_Params_ params = makeStreamParams(this, this, json.constData());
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
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextTalkBusy);
    } else {
        m_pTalkSession = handle;
        m_bTalk = true;
        ++m_nOpenTalk;
        emit videoStatusChanged();
    }
    // Sent after a failed start too, so listeners can refresh in both cases.
    if (deviceLoginMode()) {
        emit ChNStalkStatusChanged();
    }
}

// Toggles digital zoom and clears drag state left from the last use. Switching off sends the whole
// view, which needs the session still open; that is why stopVideo calls this before closing it.
void PreviewVideo::Zoom()
{
    if (m_pSession == nullptr) return;
    m_bMousePress = false;
    m_rect = QRect();
    m_RectLastZoom = QRect();
    if (m_bZoom) {
        sendWholeView();
        m_pVideoWidget->unsetCursor();
        m_bZoom = false;
        return;
    }
    enterVideoMode();
    m_pVideoWidget->setCursor(zoomCursor());
    m_bZoom = true;
}

void PreviewVideo::capture()
{
    if (m_pSession == nullptr || m_pDev == nullptr) return;
    PreviewFileSaving::capture(m_pDev, m_pSession, m_pChannel);
}

void PreviewVideo::connectSoundRequest()
{
    // Both openSound and openSoundSwitchVideo come through here; UniqueConnection keeps a second
    // call from making the slot run twice.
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
    // m_bSound is still false while the distributor works, so a close request delivered to this
    // cell during the call is ignored and cannot silence the sound being opened.
    soundDistributor()->openSound(m_pDev, m_pSession, 1);
    m_bSound = true;
    // m_bSound says the cell is meant to have sound, m_bSoundOpen that it is audible now.
    // closeSoundSwitchVideo clears only the second, which lets openSoundSwitchVideo bring the
    // sound back.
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

// Clears the flag without telling the device; use closeSound to silence a playing session.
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

// 0 is also the answer when the cell is not playing, so it does not by itself mean a muted device.
int PreviewVideo::getRemoteVolume()
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr) return 0;
    return m_pDev->getVolume(m_pSession);
}

void PreviewVideo::swtichDisplayScale(int index)
{
    if (m_pSession == nullptr || m_pDev == nullptr) return;
    QString text;
    switch (index) {
    case 0: text = QStringLiteral("full window"); break;
    case 1: text = QStringLiteral("picture proportion"); break;
    case 2: text = QStringLiteral("4:3 proportion"); break;
    case 3: text = QStringLiteral("16:9 proportion"); break;
    // An index outside 0 to 3 leaves the text empty, and the request is still sent.
    default: break;
    }
    QJsonObject request;
    request.insert(QStringLiteral("proportion"), text);
    m_pDev->switchDispalyScale(m_pSession, QJsonDocument(request).toJson(QJsonDocument::Compact).constData());
}

void PreviewVideo::setFisheyeHook(FisheyeHook hook)
{
    fisheyeHook() = std::move(hook);
}

void PreviewVideo::openFisheye()
{
    if (m_pChannel == nullptr) return;
    if (Model_ServiceLocator::getChFactoryType(m_pChannel) != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNotSupported);
        return;
    }
    const FisheyeHook hook = fisheyeHook();
    if (!hook) return;
    // Remembered now, because a stop of this cell during the hook clears m_bSound.
    const bool sound = m_bSound;
    // The fisheye window opens its own main-stream preview from the channel's stored type.
    m_pChannel->m_nStreamType = 0;
    hook(this, m_pChannel, m_btnStatus);
    // Restarts the cell if the hook stopped it and does nothing if its session is still open. A
    // restart writes the cell's own stream type back to the channel.
    startPreview();
    if (sound) setSound(true);
}

// Asks the device for the colour values and waits for the answer, so the calling thread blocks.
// m_rgb is cleared first, which means a failed query leaves zeros instead of old values.
void PreviewVideo::queryRgbInfo()
{
    std::fill(std::begin(m_rgb), std::end(m_rgb), 0);
    if (m_pDev == nullptr) return;
    QJsonObject request;
    request.insert(QStringLiteral("message"), kColourPage);
    request.insert(QStringLiteral("type"), m_nChNo);
    request.insert(QStringLiteral("data"), QString());
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // On the heap because a megabyte is too much for many thread stacks; the trailing () zeroes
    // it.
    std::unique_ptr<char[]> buffer(new char[kRgbAnswerBytes]());
    const int result = qt_query_param(unsigned(m_nVendorType), m_pDev->device, json.constData(), buffer.get(),
                                      kRgbAnswerBytes);
    if (result < 0) {
        qDebug() << "Query RGB Param failed!";
        return;
    }
    // The QByteArray below reads up to the first zero byte, so one is guaranteed at the end.
    buffer[kRgbAnswerBytes - 1] = '\0';
    readRgbAnswer(QByteArray(buffer.get()));
}

// Takes the six values from the answer. JSON keys are case sensitive, so the mixed capitals must
// stay. Text that is not an object leaves all six at 0, and a missing value leaves its own at 0.
void PreviewVideo::readRgbAnswer(const QByteArray& answer)
{
    std::fill(std::begin(m_rgb), std::end(m_rgb), 0);
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (!doc.isObject()) return;
    const QJsonObject values = doc.object();
    m_rgb[0] = answerByte(values, "Chroma");
    m_rgb[1] = answerByte(values, "Brightness");
    m_rgb[2] = answerByte(values, "contrast");
    m_rgb[3] = answerByte(values, "saturation");
    m_rgb[4] = answerByte(values, "Sharpness");
    // Only the two lowest bits count, giving 0 to 3; a value of 6 becomes 2.
    m_rgb[5] = answerByte(values, "ColorMode") & 0x03;
}

// Each call queries the device again and blocks meanwhile. A failed query is not reported: it
// shows as six zeros. The return value repeats sharpness.
uchar PreviewVideo::getRgbInfo(uchar& chroma, uchar& brightness, uchar& contrast, uchar& saturation, uchar& sharpness,
                               uchar& colourMode)
{
    queryRgbInfo();
    chroma = m_rgb[0];
    brightness = m_rgb[1];
    contrast = m_rgb[2];
    saturation = m_rgb[3];
    sharpness = m_rgb[4];
    colourMode = m_rgb[5];
    return sharpness;
}

void PreviewVideo::setRgbInfo(uchar, uchar, uchar, uchar, uchar, bool) {}

void PreviewVideo::openLightAndRGBSetting()
{
    // Only the painting pauses: the stream, a running local recording and the sound go on
    // while the dialog is open, and the picture comes back when it closes.
    if (m_pVideoWidget != nullptr) m_pVideoWidget->setPaintingPaused(true);
    // A QPointer turns null if the dialog frame deletes the widget first, and the delete below
    // then does nothing instead of freeing it twice.
    QPointer<PreviewVideoSetting> setting = new PreviewVideoSetting(nullptr);
    {
        // The frame is there before the dialog binds its channel, so that it hears the
        // dialog keep its close button off until the device has answered.
        Dialog_Base frame(setting, LoadStringFromID(kTextVideoSettings), window());
        setting->setCellSession(m_pSession);
        setting->setChannel(m_pDev, m_pChannel);
        frame.activateWindow();
        frame.raise();
        frame.exec();
        // The dialog's own preview ends with it.
        delete setting.data();
    }
    if (m_pVideoWidget != nullptr) m_pVideoWidget->setPaintingPaused(false);
}

// Raises (state not 0) or clears one alarm and picks the mark to show. m_alarmMap holds the active
// alarms, m_alarmRaised their order. Example: raise 191, raise 207, clear 207; the mark goes back
// to that of 191, picture 2.
void PreviewVideo::updatePreviewPic(int alarmType, int state)
{
    const int index = alarmPictureIndex(alarmType);
    if (index < 0 || m_pSession == nullptr) return;
    if (state != 0) {
        m_alarmMap.insert(alarmType, m_pChannel != nullptr ? m_pChannel->m_nChannelNo : quint64(m_nChNo));
        m_alarmRaised.append(alarmType);
    } else {
        m_alarmMap.remove(alarmType);
        // An alarm raised repeatedly is in the list several times, so all its entries have to go.
        m_alarmRaised.removeAll(alarmType);
    }
    // Raises from before the map was last emptied (a restart, a stop) no longer count.
    for (int i = m_alarmRaised.size() - 1; i >= 0; --i) {
        if (!m_alarmMap.contains(m_alarmRaised.at(i))) m_alarmRaised.removeAt(i);
    }
    if (m_alarmMap.isEmpty()) {
        m_bAlarmPic = false;
        m_alarmRaised.clear();
        return;
    }
    m_bAlarmPic = true;
    // The mark is the one of the most recently raised alarm still active.
    for (int i = m_alarmRaised.size() - 1; i >= 0; --i) {
        const int picture = alarmPictureIndex(m_alarmRaised.at(i));
        // A picture that was not uploaded is passed over, and the next older active alarm is
        // tried.
        if (picture < m_picList.size()) {
            m_pCurAlarmPic = m_picList.at(picture);
            break;
        }
    }
}

// The mark positions are divided by width and height, so callers of drawPictureAt check this first
// to avoid dividing by zero.
bool PreviewVideo::markable() const
{
    return width() > 0 && height() > 0;
}

void PreviewVideo::drawPictureAt(void* picture, int left, int top, int right, int bottom)
{
    if (picture == nullptr || m_pDev == nullptr || m_pSession == nullptr) return;
    const float w = float(width());
    const float h = float(height());
    const vn_rect area{float(left) / w, float(top) / h, float(right) / w, float(bottom) / h};
    m_pDev->drawPicture(m_pSession, picture, &area, 1.0f);
}

void PreviewVideo::drawAlarmPicForCh()
{
    // Cleared on each draw, so that without an alarm mark drawRecPicForCh sees left = 0 and uses
    // the corner.
    m_picRect = QRect(0, 0, 0, 0);
    if (m_pChannel == nullptr || !m_bAlarmPic || m_pDev == nullptr || m_picList.isEmpty() || !markable()) return;
    m_picRect = topMark(width(), height(), width() - kMarkMargin);
    drawPictureAt(m_pCurAlarmPic, m_picRect.left(), m_picRect.top(), m_picRect.right(), m_picRect.bottom());
}

void PreviewVideo::drawRecPicForCh()
{
    if (m_pChannel == nullptr || m_pChannel->m_nRecordState == 0 || m_pDev == nullptr || m_picList.size() <= kPicRecording ||
        !markable()) {
        return;
    }
    // Beside the alarm mark when this frame has one, else in the corner.
    const int right = m_picRect.left() != 0 ? m_picRect.left() - 2 : width() - kMarkMargin;
    const QRect mark = topMark(width(), height(), right);
    drawPictureAt(m_picList.at(kPicRecording), mark.left(), mark.top(), mark.right(), mark.bottom());
}

// Paints the bottom row of marks, with slot 0 at the right. For motion, IO and PIR a red mark from
// the record state takes precedence over the green one from getRecFlag. State 5, for example, is
// in the motion and IO sets and gives two red marks.
void PreviewVideo::drawDravoAlarmPicForCh()
{
    if (m_pChannel == nullptr || m_pDev == nullptr || m_pDevice == nullptr || m_pDevice->m_paramWrap == nullptr) return;
    VNDevParamWrap* wrap = m_pDevice->m_paramWrap;
    const int s = m_pChannel->m_nRecordState;
    bool red = false;
    if (bRedMotion(s)) {
        drawPicRect(0, 2);
        red = true;
    } else if (wrap->getRecFlag(m_nChNo, kMotionCode)) {
        drawPicRect(0, 1);
    }
    if (bRedIo(s)) {
        drawPicRect(1, 2);
        red = true;
    } else if (wrap->getRecFlag(m_nChNo, kIoCode)) {
        drawPicRect(1, 1);
    }
    if (bRedPir(s)) {
        drawPicRect(2, 2);
    } else {
        if (wrap->getRecFlag(m_nChNo, kPirCode)) drawPicRect(2, 1);
        if (bNormal(s) && !red) drawPicRect(3, 1);
    }
    // Disk levels below 2 show no mark.
    if (m_nHddAlarm >= 2) drawPicRect(4, 1);
}

// Draws one mark of the bottom row; colour 0 draws nothing, 1 is green and other values red. Slots
// 3 and 4 have a single picture, reached with colour 1, which for the disk is the red one.
void PreviewVideo::drawPicRect(int slot, quint64 colour)
{
    if (colour == 0 || m_dravoPicList.isEmpty() || m_pDev == nullptr || m_pSession == nullptr || !markable()) return;
    const bool green = colour == 1;
    int picture = -1;
    switch (slot) {
    case 0: picture = green ? kGreenMotion : kRedMotion; break;
    case 1: picture = green ? kGreenIo : kRedIo; break;
    case 2: picture = green ? kGreenPir : kRedPir; break;
    case 3: picture = green ? kContinuous : -1; break;
    case 4: picture = green ? kRedHdd : -1; break;
    default: break;
    }
    if (picture < 0 || picture >= m_dravoPicList.size()) return;
    const int w = width();
    const int h = height();
    const int offset = kMark * slot;
    // Slots run from right to left in steps of 32 pixels: slot 2 in a 400-wide cell has offset 64
    // and spans 299 to 331.
    int left = w - (offset + kMark + kMarkMargin);
    int right = w - (offset + kMarkMargin);
    int top = h - (kMark + kMarkMargin);
    const int bottom = h - kMarkMargin;
    // Small cells scale positions as well as size. In a 100 x 73 cell slot 1 gets top = 68 - 16 =
    // 52, left = 100 - (32 + 5) = 63 and right = 100 - (16 + 5) = 79. The inner test keeps
    // full-size positions when scaling would enlarge them, as in a wide but low cell.
    if (w < kLargeCellWidth || h < kLargeCellHeight) {
        top = (h - kMarkMargin) - h * kMark / kRefHeight;
        if (w * (offset + kMark) / kRefWidth <= offset + kMark) {
            left = w - (w * (offset + kMark) / kRefWidth + kMarkMargin);
            right = w - (w * offset / kRefWidth + kMarkMargin);
        }
    }
    drawPictureAt(m_dravoPicList.at(picture), left, top, right, bottom);
}

bool PreviewVideo::bRedMotion(int state)
{
    // The three red sets overlap: states 10 and 17 are in all of them, so motion, IO and PIR are
    // then red together.
    return inSet(state, {3, 5, 8, 10, 12, 13, 15, 17});
}

bool PreviewVideo::bRedIo(int state)
{
    return inSet(state, {4, 5, 9, 10, 11, 13, 16, 17});
}

bool PreviewVideo::bRedPir(int state)
{
    return inSet(state, {7, 8, 9, 10, 14, 15, 16, 17});
}

bool PreviewVideo::bNormal(int state)
{
    return state == 1;
}

// Brings back sound that closeSoundSwitchVideo silenced. It does nothing for a cell that was not
// meant to have sound or is already audible.
void PreviewVideo::openSoundSwitchVideo()
{
    if (!m_bPreview || m_pSession == nullptr || m_pDev == nullptr || !m_bSound || m_bSoundOpen) return;
    soundDistributor()->openSound(m_pDev, m_pSession, 1);
    m_bSoundOpen = true;
    connectSoundRequest();
}

// Answers the distributor's close request: the device is silenced, but m_bSound stays set so the
// sound can be reopened later.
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
    Q_UNUSED(flag);
}

void PreviewVideo::drawHddAlarmPic(int level)
{
    // The disk alarm is the device's: only the cell of its channel 0 shows it.
    if (m_pChannel == nullptr || m_nChNo != 0) return;
    // Only stored here; the mark appears or goes at the next draw callback.
    m_nHddAlarm = level;
}
