/*
 * Drives one device from login to logout: it starts a connection, turns the events that come back
 * into state, and passes state, alarms and answers on to the channel tree, the views and the
 * distributor. CreateConnection() has to run before login(), which creates the facade m_dev;
 * customEvent() then routes the events until logout() destroys it. Many methods return at once
 * while m_dev is null. The login mode splits many paths: in account mode channels live in the tree
 * and the database, otherwise this object lists them in m_channels.
 */
#include "DeviceIteminfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QJsonArray>
#include <QJsonParseError>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "DataBaseWrap.h"
#include "DevMsgDistributor.h"
#include "Utf8Prefix.h"
#include "Dialog_Base.h"
#include "EagerAlarm.h"
#include "FaceOperateObj.h"
#include "IsDigtalChannel.h"
#include "JsonInt64.h"
#include "Model_ServiceLocator.h"
#include "QAlaramEvent.h"
#include "QDataBaseEvent.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNChannelAlarmConfigTable.h"
#include "VNChannelRightTable.h"
#include "VNDevParamWrap.h"
#include "VNDeviceUpdateWidget.h"
#include "VNEquipment.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "VNLog.h"
#include "VNMainWindowBridge.h"
#include "VNPicOperateObj.h"
#include "WaitingDialog.h"
// Model_MsgHelper.h converts its popup pointer inline, which needs the complete type.
#include "Widget_Popup.h"
#include "Model_MsgHelper.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnChannelData.h"
#include "vnDataBase.h"
#include "vnDevWrap.h"
#include "DevicePtzQueue.h"
#include "vnTreeModel.h"
#include "vngroupChTable.h"

// Indexed by LoginType, so an entry's position is part of its meaning; new ones belong at the end.
QStringList DeviceIteminfo::s_devtype;
QStringList DeviceIteminfo::s_vendertype;
// Both sort functions read this column number. It has to stay unchanged while a sort runs, or the
// comparisons contradict each other.
int DeviceIteminfo::Sortline = 0;
// Shared by the devices: the login of one device with face alarms turns it on for all.
bool DeviceIteminfo::b_supportFaceAlarm = false;

namespace {

constexpr int kMsgChannelInfo = 573;
constexpr int kMsgDeviceInfo = 502;
constexpr int kTypeQuery = 1000;
constexpr int kTypeSet = 2000;
constexpr int kTypeDeviceInfoQuery = 900;
constexpr int kSubTypeChannelStatus = 611;
constexpr int kSubTypeAllStatus = 610;
constexpr int kSimpleCommand = 0;
// This value in a record's "NewNameFlag" says that the name is in "NewChName"; with other values
// it is in "ChnName".
constexpr int kNewNameFlag = 165;
// The widths of the channel record's short and long name fields.
constexpr int kChannelNameBytes = 40;
constexpr int kLongChannelNameBytes = 128;
constexpr int kFtpUpgradeInfoCode = 626;
constexpr int kFtpUpgradeCommand = 320;
constexpr int kHttpUpgradeCommand = 361;
// Upgrade states of the device table's row: an offer waits (the button lit), a notice came.
constexpr int kUpgradeWaiting = 1;
constexpr int kUpgradeShown = 2;
constexpr int kUpgradeTitleTextId = 568;
constexpr int kUpToDateTextId = 569;
constexpr int kOldVersionTextId = 571;
constexpr int kNewVersionTextId = 572;
constexpr int kFtpOfferTextId = 574;
constexpr int kNoFtpFirmwareTextId = 549;
// The model line of an HTTP offer is not in the string table.
constexpr const char* kModelLine = "The current device type is %1";
constexpr int kFaceGroupPageType = 73;
constexpr int kOperationAdded = 4;
constexpr int kHddAlarmKindTextId = 71;
constexpr int kConflictKindTextId = 567;
constexpr int kConflictTextId = 176;
constexpr int kUnknownStatusTextId = 66;
constexpr int kLockoutTextId = 1302;
constexpr int kChannelOnline = 2;
constexpr int kChannelStateSix = 6;
constexpr int kRecorderType = 3;
constexpr int kRecorderType2 = 6;
constexpr int kIpCameraType = 4;
constexpr const char* kLoginTimeFormat = "yyyy-MM-dd hh:mm:ss";
constexpr const char* kHddAlarmTimeFormat = "MM-dd-yyyy HH:mm:ss";

// Per login status code: the device's status text, the interface text, the toast shown in
// device-login mode after a lost connection (0: none) and whether account mode logs out.
struct StatusEntry {
    const char* status;
    int textId;
    int toastId;
    bool closesLogin;
};

// The position is the status code: "connecting" is 0, "success" 1, "close" 2. The kStatus
// constants index this table and statusCodeFor() returns positions in it, so entries must not be
// moved without them.
constexpr StatusEntry kStatusTable[] = {
    {"connecting", 66, 0, false},
    {"success", 68, 0, false},
    {"close", 67, 500, false},
    {"unknown error", 63, 0, false},
    {"user logined", 301, 0, false},
    {"user or password error", 305, 495, true},
    {"user no right", 316, 496, true},
    {"ip filter", 64, 0, false},
    {"max user", 290, 497, true},
    {"user disabled", 304, 498, true},
    {"force change password", 95, 0, false},
    {"force close brower", 126, 0, true},
    {"forbidden ip", 1302, 499, true},
    {"p2p mode", 172, 0, false},
    {"relay mode", 174, 0, false},
};
constexpr int kStatusCount = int(sizeof kStatusTable / sizeof kStatusTable[0]);

// Null for a code outside the table, so callers need no range check of their own.
const StatusEntry* statusEntry(int code)
{
    return code >= 0 && code < kStatusCount ? &kStatusTable[code] : nullptr;
}

// Disk status texts by "HddStatus".
int hddStatusTextId(int status)
{
    // 1, 3 and unlisted numbers share the default text.
    switch (status) {
    case 0:
        return 412;
    case 2:
        return 103;
    case 4:
        return 98;
    case 5:
        return 26;
    default:
        return 78;
    }
}

// Read anew on each call, so a branch follows the mode at that moment.
bool accountMode()
{
    return Model_ServiceLocator::vn_nLoginType == 0;
}

// Fills %1 (and %2) only where the text has them, so a missing interface text stays visible
// as it is instead of producing warnings.
QString fillText(const QString& pattern, const QString& a, const QString& b = QString())
{
    // Both values go in with one arg() call, so a "%2" inside the first value is not taken for a
    // place to fill. A text that has "%1" alone drops the second value.
    if (pattern.contains(QLatin1String("%2"))) {
        return pattern.arg(a, b);
    }
    if (pattern.contains(QLatin1String("%1"))) {
        return pattern.arg(a);
    }
    return pattern;
}

QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// "data" is a text inside the request, not a nested object: a caller with parameters passes them
// already turned into JSON text, others pass an empty text.
QString requestText(int message, int type, const QString& data)
{
    QJsonObject request;
    request.insert(QStringLiteral("message"), message);
    request.insert(QStringLiteral("type"), type);
    request.insert(QStringLiteral("data"), data);
    return compactJson(request);
}

// The 1034 routing's key test: the key is there and carries a value.
bool hasKey(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

// The text of a posted event: its byte payload when it has one, else its text.
QString eventText(const QDevDataEvent* e)
{
    if (e->data() && e->len() > 0) {
        // The payload need not end with a NUL: reading stops at the first one or after len()
        // bytes, whichever comes first.
        return QString::fromUtf8(e->data(), int(qstrnlen(e->data(), uint(e->len()))));
    }
    return e->text();
}

// The device kind of a login reply: bits 8-11 of its high type word.
int deviceKindOf(const QJsonObject& reply)
{
    const double high = reply.value(QStringLiteral("HighType")).toDouble();
    // Converting a double outside the range of quint32 is undefined, so it is tested first. The
    // negated form refuses NaN too. A high word of 0x312 gives kind 3, and a missing key counts as
    // 0 and gives kind 0.
    if (!(high >= 0 && high <= double(UINT32_MAX))) {
        return 0;
    }
    return int((quint32(high) >> 8) & 0xFu);
}

// A count of a login reply: a whole number from 0 to `most`.
bool replyCount(const QJsonObject& reply, const char* key, int most, int& out)
{
    const QJsonValue value = reply.value(QLatin1String(key));
    if (!value.isDouble()) {
        return false;
    }
    const double number = value.toDouble();
    // With most at 64, 16 passes while -1, 16.5 and 65 fail. On failure out keeps its old value.
    if (!(number >= 0 && number <= most) || number != std::floor(number)) {
        return false;
    }
    out = int(number);
    return true;
}

// The channel counts a login reply tells. A reply of no device (high type 0, as an
// all-zero reply has), a count of no channels, a count beyond what the tree shows and an
// analog count beyond the channel count tell nothing: the count is unknown.
struct ReplyCounts {
    // The counts may be used only when this is true: a reply refused halfway can leave channels
    // filled.
    bool known = false;
    int channels = 0;
    int analog = 0;
};

ReplyCounts replyCounts(const QJsonObject& reply)
{
    ReplyCounts counts;
    if (reply.value(QStringLiteral("HighType")).toDouble() == 0) {
        return counts;
    }
    // The channel count is read first because it bounds the analog one: with 8 channels, 9 analog
    // ones make the whole reply unknown.
    if (!replyCount(reply, "ChannelNum", int(vnTreeModel::kMaxDeviceChannels), counts.channels) ||
        counts.channels == 0 || !replyCount(reply, "AnalogChNum", counts.channels, counts.analog)) {
        return counts;
    }
    counts.known = true;
    return counts;
}

// Connection and alarm reports name the facade whose connection posted them; those of a
// facade that a logout or a new login has replaced are stale, whatever they say. Other
// events pass.
bool ofLogin(QEvent* e, quint64 facade)
{
    // The casts rely on the event type: these numbers are posted with these event classes.
    switch (int(e->type())) {
    case VNEvent::DevConnect:
    case VNEvent::DevJsonAlarm:
        return static_cast<QDevDataEvent*>(e)->facade() == facade;
    case VNEvent::DevAlarm:
        return static_cast<QAlaramEvent*>(e)->facade() == facade;
    default:
        return true;
    }
}

// The value of the single "status" key of a connection report: the text between its third
// and fourth double quote. Empty when there are fewer.
QString statusOfReport(const QString& text)
{
    // In {"status" : "close"} the first two quotes enclose the key and the third opens the value.
    // The loop leaves from on that third quote, and the text up to the fourth is the result.
    int from = -1;
    for (int i = 0; i < 3; ++i) {
        from = text.indexOf(QLatin1Char('"'), from + 1);
        if (from < 0) {
            return QString();
        }
    }
    const int to = text.indexOf(QLatin1Char('"'), from + 1);
    return to < 0 ? QString() : text.mid(from + 1, to - from - 1);
}

int liveDefaultStreamType()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Gives 1 only for a setting of 1; other values and missing settings give 0.
    return settings && settings->genLiveDefaultStream.value() == 1 ? 1 : 0;
}

bool synchronizeNames()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings && settings->genSynchronize.value();
}

}  // namespace

// The limit of 5 and the 30 seconds fill the lock-out text until updateDevLoginStatus() brings the
// device's own numbers. An object made with connect false stays unwired, and login() refuses to
// start until CreateConnection() has run.
DeviceIteminfo::DeviceIteminfo(bool connect, QObject* parent)
    : QObject(parent), m_upgrade(nullptr), m_loginLimit(QStringLiteral("5")), m_lockSeconds(QStringLiteral("30"))
{
    m_ptzQueue = new DevicePtzQueue(this);
    // Registered by name so that queued signals can carry these types.
    qRegisterMetaType<QJsonObject>("QJsonObject");
    qRegisterMetaType<QDevDataEvent*>("QDevDataEvent*");
    qRegisterMetaType<DateTime>("DateTime");
    if (s_devtype.isEmpty()) {
        // Entries 6 to 8 are edition customers' services for which the SDK wrapper has no
        // code of its own; it logs them in by address.
        s_devtype << QStringLiteral("ip") << QStringLiteral("id") << QStringLiteral("tutk") << QStringLiteral("dravo")
                  << QStringLiteral("vv") << QStringLiteral("vnvv") << QStringLiteral("cp6") << QStringLiteral("cp7")
                  << QStringLiteral("cp8");
    }
    if (s_vendertype.isEmpty()) {
        s_vendertype << QStringLiteral("default") << QStringLiteral("oem1") << QStringLiteral("mirvo")
                     << QStringLiteral("oem3") << QStringLiteral("oem4") << QStringLiteral("oem5")
                     << QStringLiteral("oem6");
    }
    if (connect) {
        CreateConnection();
    }
}

DeviceIteminfo::~DeviceIteminfo()
{
    // A facade left behind (an owner that did not log out) and its sessions would go on
    // posting to this object; they go first, before anything they could post to.
    if (m_dev) {
        m_upgrade.closeSession(m_dev, &m_upgradeHandle);
        if (m_faceAlarmHandle) {
            m_dev->stopHumanFaceAlarmReport(m_faceAlarmHandle);
            m_faceAlarmHandle = nullptr;
        }
        if (m_faceParamHandle) {
            m_dev->stopHumanFaceParam(m_faceParamHandle);
            m_faceParamHandle = nullptr;
        }
    }
    // The wrapper keeps the device alive while the worker runs a request with its handle,
    // and answers later ones with -4; answers still queued for this object are dropped.
    if (vnDevWrap* worker = vnDevWrap::getDevWrap()) {
        worker->RemoveWebRemoteMap(this);
    }
    if (m_dev) {
        // Comes after the face and upgrade sessions are closed, since stopping them still needs
        // the facade.
        devBase::destroyDev(&m_dev);
    }
    if (m_waitDialog) {
        delete m_waitDialog.data();
    }
    // Batches whose store has not answered yet belong to nobody else.
    for (const QList<vnChannelData*>& batch : qAsConst(m_storingChannels)) {
        qDeleteAll(batch);
    }
}

// Passes this object as the receiver, so the worker's answer comes back to it. Without a worker or
// a session nothing is sent and the caller is not told.
void DeviceIteminfo::postWorkerSimple(int subType)
{
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    if (!worker || !m_dev) {
        return;
    }
    worker->postSimpleMsgToDev(FactoryType, m_dev->device, kSimpleCommand, subType, this);
}

// False means there is no session; the request and both callbacks are then dropped without being
// called. True says that the request was queued, not that the device carried it out.
bool DeviceIteminfo::ptzRequest(const QByteArray& json, std::function<void(int result)> done,
                                std::function<bool(int result)> onWorker)
{
    if (!m_dev) {
        return false;
    }
    m_ptzQueue->post(m_dev->ptzSender(), json, std::move(done), std::move(onWorker));
    return true;
}

void DeviceIteminfo::postWorkerQuery(int message, const QString& request)
{
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    if (!worker || !m_dev) {
        return;
    }
    worker->postQueryMsgToDev(FactoryType, m_dev->device, message, request, this);
}

void DeviceIteminfo::CreateConnection()
{
    // The timer marks the object as wired. A second call returns here, so no signal gets connected
    // twice.
    if (m_waitTimer) {
        return;
    }
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &DeviceIteminfo::stopWaitForDialg);
    m_paramWrap = new VNDevParamWrap(this);

    connect(m_paramWrap, &VNDevParamWrap::updateChState, this, &DeviceIteminfo::onChState);
    connect(m_paramWrap, &VNDevParamWrap::updateChAlaram, this, &DeviceIteminfo::addChAlaram);
    connect(m_paramWrap, &VNDevParamWrap::updateHddStatus, this, &DeviceIteminfo::addHddAlarm);
    connect(m_paramWrap, &VNDevParamWrap::updatePreviewAlarmPic, this, &DeviceIteminfo::onPreviewAlarmPic);
    connect(m_paramWrap, &VNDevParamWrap::updateHddAlarm, this, &DeviceIteminfo::onHddAlarm, Qt::DirectConnection);
    // Direct, because the signal hands over a raw buffer: the slot has read it by the time the
    // emit returns.
    connect(m_paramWrap, &VNDevParamWrap::updateJsonAlarmData, this, &DeviceIteminfo::onJsonAlarmData,
            Qt::DirectConnection);
    connect(m_paramWrap, &VNDevParamWrap::videoLossReq, this, &DeviceIteminfo::onVideoLoss);
    // The signal passes its notice by non-const reference, which a queued connection cannot carry.
    // The lambda hands on a copy, since recvUpgradeInfo() may keep the notice or hold a dialog
    // open over it.
    connect(
        m_paramWrap, &VNDevParamWrap::httpUgradeInfo, this,
        [this](QJsonObject& notice) { recvUpgradeInfo(QJsonObject(notice)); }, Qt::DirectConnection);
    // Signal to signal: progress is passed on to the dialog that runUpgradeDialog() connects.
    connect(m_paramWrap, &VNDevParamWrap::updateUpgradeStatus, this, &DeviceIteminfo::updateProcessBar);
    connect(m_paramWrap, &VNDevParamWrap::queryDevStatus, this, &DeviceIteminfo::queryDevStatusReq);
    connect(m_paramWrap, &VNDevParamWrap::updateFloodLight, this, &DeviceIteminfo::updateFloodLightBtnStatus);
    connect(m_paramWrap, &VNDevParamWrap::updateLoginForbidIP, this, &DeviceIteminfo::updateDevLoginStatus);
    connect(m_paramWrap, &VNDevParamWrap::GroupParamChanged, this, &DeviceIteminfo::updateGroupParamReq);

    // Decided once, at wiring. In device-login mode this object does not answer FtpUpgradeData
    // with a dialog of its own.
    if (accountMode()) {
        connect(this, &DeviceIteminfo::FtpUpgradeData, this, &DeviceIteminfo::recvFtpUpgradeInfo);
    }
    if (Model_MsgHelper* helper = Model_ServiceLocator::getMsgHelper()) {
        connect(this, &DeviceIteminfo::supportFaceAlarm, helper, &Model_MsgHelper::supportFaceAlarmResp);
    }
}

// Running status and lock timers take the new interval at once, counted from now. The limit of the
// waiting dialog applies from its next start.
void DeviceIteminfo::setTimerIntervals(int waitDialogLimitMs, int statusQueryDelayMs, int lockTickMs)
{
    m_waitDialogLimitMs = waitDialogLimitMs;
    m_statusQueryDelayMs = statusQueryDelayMs;
    m_lockTickMs = lockTickMs;
    if (m_statusTimer) {
        m_statusTimer->setInterval(m_statusQueryDelayMs);
    }
    if (m_lockTimer) {
        m_lockTimer->setInterval(m_lockTickMs);
    }
}

// ---- Login, state and lock-out ----

QString DeviceIteminfo::loginRequestText() const
{
    QJsonObject request;
    // An index outside its table falls back: to "default" for the vendor and to the first entry,
    // "ip", for the login type.
    QString oem = QStringLiteral("default");
    if (m_oemIndex >= 0 && m_oemIndex < s_vendertype.size()) {
        oem = s_vendertype.at(m_oemIndex);
    }
    QString p2pType = s_devtype.isEmpty() ? QStringLiteral("ip") : s_devtype.first();
    if (LoginType >= 0 && LoginType < s_devtype.size()) {
        p2pType = s_devtype.at(LoginType);
    }
    request.insert(QStringLiteral("oem type"), oem);
    request.insert(QStringLiteral("user"), User);
    request.insert(QStringLiteral("password"), Password);
    // Type 0 logs in by address; other types send the P2PID in the same field.
    request.insert(QStringLiteral("ip or id"), LoginType != 0 ? P2PID : Address);
    request.insert(QStringLiteral("media port"), int(Port));
    request.insert(QStringLiteral("p2p type"), p2pType);
    request.insert(QStringLiteral("ddns id server addr"), m_ddnsServer.isEmpty() ? QString() : m_ddnsServer);
    return compactJson(request);
}

// Starts a login and returns before its outcome is known; the result arrives as a DevConnect
// event. It does nothing for a virtual device, while m_isOnline is set or while a facade exists,
// so a running attempt is not started twice. queryAfterLogin is kept until queryDevInfo() uses it.
void DeviceIteminfo::login(bool queryAfterLogin)
{
    if (m_isOnline || IsVirtualDevice || m_dev) {
        return;
    }
    if (!m_paramWrap) {
        qWarning() << "login: device" << Name << "is not wired (CreateConnection was not called)";
        return;
    }
    m_queryAfterLogin = queryAfterLogin;
    // params.json points into this array, so it has to live until startConnect() returns.
    const QByteArray request = loginRequestText().toUtf8();
    m_dev = devBase::createDev(unsigned(FactoryType));
    _Connect_Params_ params{};
    params.receiver = this;
    params.user = this;
    params.json = request.constData();
    const int started = m_dev->startConnect(params);
    if (started != 0) {
        // The facade refused to start: no report will come, so nothing would ever end this
        // login. Drop the facade so that a later login can try again.
        qWarning() << "login: device" << Name << "refused to start connecting:" << started;
        devBase::destroyDev(&m_dev);
        loginFailed(QString::fromLatin1(kStatusTable[kStatusUnknownError].status));
        return;
    }
    if (accountMode()) {
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->updateGrpIconStatusForDev(this);
        }
    }
}

// Closes the sessions first, then tells the receivers, then destroys the facade and last updates
// the views. The sessions and their handles belong to the facade, so this order must stay. A
// virtual device has no facade and ends after the signal.
void DeviceIteminfo::logout()
{
    m_relayMode = 0;
    m_upgrade.closeSession(m_dev, &m_upgradeHandle);
    if (m_faceAlarmHandle) {
        if (m_dev) {
            m_dev->stopHumanFaceAlarmReport(m_faceAlarmHandle);
        }
        m_faceAlarmHandle = nullptr;
    }
    if (m_faceParamHandle) {
        if (m_dev) {
            m_dev->stopHumanFaceParam(m_faceParamHandle);
        }
        m_faceParamHandle = nullptr;
    }
    // A later session reports its own state; until then nothing may be sent on it.
    m_faceLinkStatus = QJsonObject();
    // Set before the channels are updated, because updateChannelsStates() passes this value on to
    // channels that go offline.
    m_connState = kConnLoggedOut;
    m_linkUp = false;
    // The channel number -1 means the whole device; delChannel() sends the number of one channel.
    // The facade still exists while receivers run.
    emit DevLogout(ID, -1);
    if (IsVirtualDevice) {
        return;
    }
    devBase::destroyDev(&m_dev);
    qDebug() << "logout dev:" << Name << "ID:" << ID;
    if (!accountMode()) {
        updateChannelsStates(-1, 0, false);
    } else if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->updateChStates(this, -1, false, 0);
        tree->updateChStatesForRealDev(this, -1, false);
        tree->updateGrpIconStatusForDev(this);
    }
}

// The match is exact, including case. -1 makes loginFailed() keep the last known status instead of
// replacing it.
int DeviceIteminfo::statusCodeFor(const QString& status)
{
    for (int code = 0; code < kStatusCount; ++code) {
        if (status == QLatin1String(kStatusTable[code].status)) {
            return code;
        }
    }
    return -1;
}

QString DeviceIteminfo::getDevLoginStatus()
{
    return statusText(m_loginStatus, m_loginLimit, m_lockSeconds);
}

QString DeviceIteminfo::statusText(int code, const QString& loginLimit, const QString& lockSeconds)
{
    const StatusEntry* entry = statusEntry(code);
    if (!entry) {
        return LoadStringFromID(kUnknownStatusTextId);
    }
    // The lock-out text is the one with places to fill: the allowed number of attempts and the
    // seconds left.
    if (code == kStatusForbiddenIp) {
        return fillText(LoadStringFromID(kLockoutTextId), loginLimit, lockSeconds);
    }
    return LoadStringFromID(entry->textId);
}

bool DeviceIteminfo::isNeedCloseAutoLogin()
{
    // A status outside the table does not close the login.
    const StatusEntry* entry = statusEntry(m_loginStatus);
    return entry && entry->closesLogin;
}

// Each kind of weak start password has its own switch: the factory password needs the factory
// check on, and an empty one needs either of the two empty-password settings. Without settings
// nothing counts as default.
bool DeviceIteminfo::IsDefaultPwd()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (!settings) {
        return false;
    }
    if (Password == QLatin1String(kFactoryPassword) && settings->m_bFactoryPasswordCheck) {
        return true;
    }
    return Password.isEmpty() && (settings->m_bEmptyPasswordIsDefaultSet1 || settings->m_bEmptyPasswordIsDefaultSet2);
}

void DeviceIteminfo::resetP2PNet()
{
    if (m_dev) {
        m_dev->resetConnect();
    }
}

void DeviceIteminfo::delChannel(qulonglong chNo, bool& busy)
{
    if (!m_dev) {
        return;
    }
    if (busy) {
        emit DevLogout(ID, int(chNo));
    }
    m_dev->delChannel(busy);
}

// Sorts a connection report into success, lost connection and the rest. Close reports are counted,
// and those below kCloseReportsForOffline end here, so a short break does not take the device
// offline in the views. The report that reaches the limit resets the count and goes on to
// loginFailed().
void DeviceIteminfo::handleConnectReport(QDevDataEvent* e)
{
    const QString status = statusOfReport(eventText(e));
    if (status == QLatin1String(kStatusTable[kStatusSuccess].status)) {
        loginSucceeded();
        return;
    }
    if (status == QLatin1String(kStatusTable[kStatusClose].status)) {
        // Sent on the first close of a link, long before the offline limit may be reached. The
        // exchange clears the flag, so further closes stay silent until a login sets it again.
        if (std::exchange(m_linkUp, false)) {
            emit linkLost(ID);
        }
        // Needs a device that is still shown online, so closes during failed attempts to connect
        // write no entry.
        if (m_wasOnline && m_isOnline) {
            QJsonObject info;
            info.insert(QStringLiteral("MainType"), 6);
            info.insert(QStringLiteral("SubType"), 0);
            info.insert(QStringLiteral("Operation"), 19);
            QJsonObject message;
            message.insert(QStringLiteral("logInfo"), info);
            const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
            DevMsgDistributor::getmsgDistributor()->insertJsonAlarmData(this, text.constData(), text.size());
        }
        ++m_closeCount;
        if (m_closeCount < kCloseReportsForOffline) {
            return;
        }
        m_closeCount = 0;
    } else if (!(status == QLatin1String(kStatusTable[kStatusConnecting].status) &&
                 m_closeCount < kCloseReportsForOffline)) {
        // A "connecting" report between two closes leaves the count as it is; other statuses start
        // it over.
        m_closeCount = 0;
    }
    // Reached by each status that is not success and was not held back above, including those of
    // progress such as "connecting".
    loginFailed(status);
}

// Reads the login reply, settles the device's type and channel counts, and only then tells the
// tree and the views. The parameter wrapper has to be initialised before its isSupport...
// questions are asked. It runs again after each reconnect, so sessions that are already open are
// kept and not started twice.
void DeviceIteminfo::loginSucceeded()
{
    m_closeCount = 0;
    if (!m_faceOperate) {
        m_faceOperate = new FaceOperateObj(this);
    }
    // One reply gives the type and both counts, so they cannot come from two different
    // logins. Nothing of an earlier connection's answer may survive a failed read.
    QJsonObject reply;
    const bool replied = m_dev->getDevRsp(reply);
    m_loginRsp = reply;
    // -1 marks a reply that could not be read, 0 a reply without a usable type.
    m_devType = replied ? deviceKindOf(reply) : -1;
    const ReplyCounts counts = replyCounts(reply);
    m_paramWrap->init(m_devType, m_loginRsp, FactoryType);

    // In device-login mode an administrator with the default password does not get in:
    // devLoginCancel hands the facade to its receivers, and the return comes before anything is
    // marked as online.
    if (!accountMode() && m_loginRsp.value(QStringLiteral("ISAdmin")).toInt() != 0 && IsDefaultPwd()) {
        emit devLoginCancel(m_dev);
        m_isOnline = false;
        return;
    }

    m_loginStatus = kStatusSuccess;
    m_isOnline = true;
    m_wasOnline = true;
    m_linkUp = true;
    // Lets the next loss of connection update the views again.
    m_offlineShown = false;
    m_connState = kConnLoggedIn;
    m_limitMainStream = m_paramWrap->isLimitPreviewMainStream(m_previewLimit);

    bool changed = false;
    if (!counts.known) {
        // The stored channels, their rows, names and places stay as they are until a login
        // tells the count.
        qWarning() << "login of" << Name << "tells no usable channel count; keeping" << ChannelNum << "channels";
        queryDevInfo(changed);
    } else if (ChannelNum == quint32(counts.channels) && AnalogNum == counts.analog) {
        // Same counts as stored: the channels stay, and the device information can be asked for
        // right away.
        queryDevInfo(changed);
    } else {
        changed = true;
        updateGroupChannels(counts.channels, counts.analog);
        // Account mode asks for the device information once the new channels are stored;
        // when none were queued (fewer channels, or only the analog count changed) no store
        // answer will come, so it asks now.
        if (!accountMode() || m_newChannels.isEmpty()) {
            queryDevInfo(changed);
        }
    }
    emit updateChannelNumAndDevType(this, changed);
    if (!m_dev) {
        return;  // a receiver logged the device out
    }

    if (accountMode()) {
        SupportFaceOP = m_paramWrap->isSupportFaceOperator();
        if (m_paramWrap->isSupportFaceAlarm()) {
            // The handle outlives a reconnect, so one report session serves until logout() stops
            // it.
            if (!m_faceAlarmHandle) {
                m_faceAlarmHandle = m_dev->startHumanFaceAlarmReport(this);
            }
            b_supportFaceAlarm = true;
            emit supportFaceAlarm();
        }
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->updateChStates(this, -1, true, 0);
        }
        if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
            devices->sendDevConnectStatus(ID);
        }
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->updateGrpIconStatusForDev(this);
            tree->openPreviewForChLogin(this);
        }
    } else {
        // Channel -1 stands for all, and type 0 updates both the sync and the recording state.
        updateChannelsStates(-1, 0, true);
    }
    m_lastLoginTime = QDateTime::currentDateTime().toString(QLatin1String(kLoginTimeFormat));
    emit sendConnectStatus(kStatusSuccess, false);
    emit webConnectstatus(kStatusSuccess);
}

// Takes each status that is not success. The code is recorded, the views go offline on the first
// report after a login, and the two status signals go out each time, so listeners see a change
// from one failure to another.
void DeviceIteminfo::loginFailed(const QString& status)
{
    const int code = statusCodeFor(status);
    if (code >= 0) {
        m_loginStatus = code;
        // Remembered beyond this report: later statuses leave it set, and logout() clears it.
        if (code == kStatusRelayMode) {
            m_relayMode = 1;
        }
    }
    m_connState = kConnFailed;
    // With a wrong password, for example, account mode ends the session at once, which destroys
    // the facade. The code below therefore does not use m_dev.
    if (accountMode() && code >= 0 && kStatusTable[code].closesLogin) {
        logout();
    }
    // Repeated failures skip this block, so the tree is not repainted for each of them;
    // loginSucceeded() opens it again.
    if (!m_offlineShown) {
        if (accountMode()) {
            if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
                tree->updateChStates(this, -1, false, 0);
                tree->updateChStatesForRealDev(this, -1, false);
            }
            if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
                devices->sendDevConnectStatus(ID);
            }
            if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
                tree->updateGrpIconStatusForDev(this);
            }
        } else {
            updateChannelsStates(-1, 0, false);
        }
    }
    m_isOnline = false;
    m_offlineShown = true;
    emit sendConnectStatus(m_loginStatus, m_wasOnline);
    emit webConnectstatus(m_loginStatus);
    // A device that was never online shows no toast for its failed login; that case is left to the
    // status signals.
    if (!accountMode() && m_wasOnline) {
        const StatusEntry* entry = statusEntry(m_loginStatus);
        const QString toast = entry && entry->toastId ? LoadStringFromID(entry->toastId) : QString();
        if (Model_MsgHelper* helper = Msg()) {
            helper->setMsg(toast, 0, false);
        }
    }
}

// Turns the device's lock-out notice into the same path as a status it reports itself: the numbers
// are stored for statusText(), the countdown starts, and a "forbidden ip" report is posted to this
// object. A notice with less than one second changes nothing.
void DeviceIteminfo::updateDevLoginStatus(QJsonObject obj)
{
    const int limit = obj.value(QStringLiteral("loginlimitcount")).toInt();
    const int seconds = obj.value(QStringLiteral("times")).toInt();
    if (seconds < 1) {
        return;
    }
    m_loginLimit = QString::number(limit);
    m_lockSeconds = QString::number(seconds);
    startDevLockTimedown();
    static const char kForbiddenReport[] = "{\n\t\"status\" : \"forbidden ip\"\n}";
    // Posted and not handled here, so the logout it may cause runs from the event loop and not
    // inside the signal that brought the notice.
    auto* report = new QDevDataEvent(VNEvent::DevConnect, kForbiddenReport, this);
    // The lock-out belongs to the login that heard it.
    report->setFacade(m_dev ? m_dev->serial : 0);
    QCoreApplication::postEvent(this, report);
}

void DeviceIteminfo::startDevLockTimedown()
{
    if (!m_lockTimer) {
        m_lockTimer = new QTimer(this);
        m_lockTimer->setSingleShot(false);
        connect(m_lockTimer, &QTimer::timeout, this, &DeviceIteminfo::onLockTick);
    }
    // Starting a running timer restarts it, so a second lock-out counts from its own number of
    // seconds.
    m_lockTimer->start(m_lockTickMs);
}

void DeviceIteminfo::stopDevLockTimedown()
{
    if (m_lockTimer && m_lockTimer->isActive()) {
        qDebug() << "stopDevLockTimedown";
        m_lockTimer->stop();
    }
}

void DeviceIteminfo::onLockTick()
{
    // With 30 seconds stored, thirty ticks count down to 0 and the next one stops the timer, so
    // the text never shows a negative number.
    const int seconds = m_lockSeconds.toInt();
    if (seconds != 0) {
        m_lockSeconds = QString::number(seconds - 1);
    } else if (m_lockTimer) {
        m_lockTimer->stop();
    }
    qDebug() << "lock-out seconds left:" << m_lockSeconds;
}

void DeviceIteminfo::queryDevStatusReq()
{
    if (!m_statusTimer) {
        m_statusTimer = new QTimer(this);
        m_statusTimer->setSingleShot(true);
        m_statusTimer->setInterval(m_statusQueryDelayMs);
        connect(m_statusTimer, &QTimer::timeout, this, &DeviceIteminfo::onStatusQuery);
    }
    // Requests that come while the timer runs are merged into one query. They do not push it back,
    // so a steady stream of requests cannot delay it for ever.
    if (!m_statusTimer->isActive()) {
        qDebug() << "query dev status";
        m_statusTimer->start();
    }
}

void DeviceIteminfo::onStatusQuery()
{
    // The device may have been logged out during the delay.
    if (!m_dev) {
        return;
    }
    qDebug() << "timer query";
    postWorkerSimple(kSubTypeAllStatus);
}

// Blocks in a nested event loop until the dialog ends: an answer calls closeWaitDialog(), or the
// limit timer does. A call while a dialog is open returns at once. Callers have to expect that
// this object may be gone afterwards.
void DeviceIteminfo::startWaitForDialg(QWidget* pParent)
{
    if (m_waitDialog) {
        return;
    }
    QPointer<DeviceIteminfo> self(this);
    QPointer<WaitingDialog> dialog(new WaitingDialog(pParent, WaitingDialog::kModeNoCancel));
    // Stored before exec(), because the answer that closes the dialog arrives while exec() runs.
    m_waitDialog = dialog;
    dialog->Start();
    if (m_waitTimer) {
        m_waitTimer->start(m_waitDialogLimitMs);
    }
    dialog->exec();
    // The nested loop may have ended this object or the dialog; touch neither when gone.
    if (!self) {
        return;
    }
    // Still ours if neither an answer nor the timer closed it; otherwise closeWaitDialog() has
    // already cleared the member.
    if (dialog && m_waitDialog == dialog) {
        closeWaitDialog();
    }
}

void DeviceIteminfo::stopWaitForDialg()
{
    closeWaitDialog();
}

void DeviceIteminfo::closeWaitDialog()
{
    if (!m_waitDialog) {
        return;
    }
    if (m_waitTimer) {
        m_waitTimer->stop();
    }
    WaitingDialog* dialog = m_waitDialog.data();
    // Cleared before Stop(), so a call that comes back here in the meantime finds nothing to close
    // and the dialog is deleted once.
    m_waitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}

void DeviceIteminfo::upgradeDev(bool)
{
    // The user asked, so the answer has to open a dialog instead of being kept as it is after the
    // automatic check.
    m_upgrade.m_silentCheck = false;
    m_upgrade.upgradeDev(m_dev, &m_upgradeHandle);
    // A second request while the busy dialog is open sends the check again, nothing more.
    startWaitForDialg(nullptr);
}

// Shows what the automatic check after login found. True means a dialog was opened and closed
// again; false means that the last check was not silent or left no notice, and the caller has to
// ask the device itself.
bool DeviceIteminfo::ishasUpgrade()
{
    if (!m_upgrade.m_silentCheck) {
        return false;
    }
    // Has to be off before the calls below: with the flag on they would keep the notice and show
    // nothing.
    m_upgrade.m_silentCheck = false;
    if (m_upgrade.m_keptNotice.isEmpty()) {
        return false;
    }
    // The kept notice stays stored; showing it does not use it up.
    const QJsonObject notice = m_upgrade.m_keptNotice;
    if (m_upgrade.m_ftpRoute) {
        recvFtpUpgradeInfo(notice);
    } else {
        recvUpgradeInfo(notice);
    }
    return true;
}

// Starts the upgrade itself, while upgradeDev() asks whether there is one. The flag picks the
// command that matches the route of the offer.
void DeviceIteminfo::upgradeDevice(bool ftp)
{
    qDebug() << "post.....:" << (ftp ? "true" : "false");
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    if (!worker || !m_dev) {
        return;
    }
    worker->postSimpleMsgToDev(FactoryType, m_dev->device, ftp ? kFtpUpgradeCommand : kHttpUpgradeCommand, 0, this);
}

// Returns when the dialog is closed. Its nested event loop may have deleted this object, so
// callers must not touch a member after it.
void DeviceIteminfo::runUpgradeDialog(VNDeviceUpdateWidget* content)
{
    connect(content, &VNDeviceUpdateWidget::postUpgradeToDev, this, &DeviceIteminfo::upgradeDevice);
    connect(this, &DeviceIteminfo::updateProcessBar, content, &VNDeviceUpdateWidget::upgradeStatusResp);
    Dialog_Base frame(content, LoadStringFromID(kUpgradeTitleTextId), Dialog_Base::openerWindow());
    frame.exec();
}

void DeviceIteminfo::setUpgradeState(int state)
{
    // Receivers hear of real changes only.
    if (m_upgradeState == state) {
        return;
    }
    m_upgradeState = state;
    // A notice may arrive while the device table is shown: its row repaints its buttons.
    emit upgradeStateChanged(this);
}

// Handles the notice of the HTTP route. Device-login mode passes it on and leaves the dialog to
// others. In account mode a silent check keeps a notice with two different versions for
// ishasUpgrade(), and a check by the user opens the dialog in either case.
void DeviceIteminfo::recvUpgradeInfo(QJsonObject notice)
{
    closeWaitDialog();
    if (!accountMode()) {
        emit upgradeByDevLogin(notice);
        return;
    }
    setUpgradeState(kUpgradeShown);
    // Checked reads: a value that is no text counts as missing (empty).
    const QString oldVersion = notice.value(QStringLiteral("OldVersion")).toString();
    const QString newVersion = notice.value(QStringLiteral("NewVersion")).toString();
    const QString model = notice.value(QStringLiteral("model")).toString();
    const QString message = notice.value(QStringLiteral("message")).toString();
    // Equal versions leave the state at shown with nothing kept. Different ones, in whichever
    // direction, count as an offer.
    if (m_upgrade.m_silentCheck) {
        if (oldVersion != newVersion) {
            setUpgradeState(kUpgradeWaiting);
            m_upgrade.m_keptNotice = notice;
        }
        return;
    }
    auto* content = new VNDeviceUpdateWidget(false);
    if (oldVersion == newVersion) {
        content->SetInfo(LoadStringFromID(kUpToDateTextId));
    } else {
        content->SetLabel(QString::fromLatin1(kModelLine).arg(model),
                          LoadStringFromID(kOldVersionTextId).arg(oldVersion),
                          LoadStringFromID(kNewVersionTextId).arg(newVersion), message);
    }
    // The capability wrapper's progress goes straight to the dialog while it is shown.
    const QMetaObject::Connection progress = m_paramWrap != nullptr
        ? connect(m_paramWrap, &VNDevParamWrap::updateUpgradeStatus, content, &VNDeviceUpdateWidget::upgradeStatusResp)
        : QMetaObject::Connection();
    runUpgradeDialog(content);
    // The frame and its content are gone; this object may be too, so only the static call.
    QObject::disconnect(progress);
}

void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject notice)
{
    setUpgradeState(kUpgradeShown);
    const int files = vnUpgrade::analysisData(notice);
    // Both 0 and kNotFtpNotice mean that there is nothing to offer; other values count as new
    // firmware.
    const bool newFile = files != 0 && files != vnUpgrade::kNotFtpNotice;
    if (m_upgrade.m_silentCheck) {
        if (newFile) {
            setUpgradeState(kUpgradeWaiting);
            m_upgrade.m_keptNotice = notice;
        }
        return;
    }
    auto* content = new VNDeviceUpdateWidget(newFile);
    if (newFile) {
        content->SetLabel(LoadStringFromID(kFtpOfferTextId), QString(), QString(), QString());
    } else {
        content->SetInfo(LoadStringFromID(kNoFtpFirmwareTextId));
    }
    runUpgradeDialog(content);
}

// ---- Device event handling ----

void DeviceIteminfo::customEvent(QEvent* e)
{
    // Events that were queued before a logout find no facade and end here. After a new login m_dev
    // is set again, so connection and alarm reports are also compared by the facade's number.
    if (!m_dev) {
        return;
    }
    if (!ofLogin(e, m_dev->serial)) {
        return;
    }
    switch (int(e->type())) {
    case VNEvent::DevConnect:
        handleConnectReport(static_cast<QDevDataEvent*>(e));
        break;
    case VNEvent::DevAlarm:
        handleAlarmReport(e);
        break;
    case VNEvent::ParamQuery:
        handleQueryAnswer(static_cast<QDevDataEvent*>(e));
        break;
    case VNEvent::ParamSet:
        handleSetAnswer(static_cast<QDevDataEvent*>(e));
        break;
    case VNEvent::DbGroupChannel:
        handleStoredChannels(e);
        break;
    case VNEvent::FaceAlarm:
        handleFaceAlarmData(static_cast<QDevDataEvent*>(e));
        break;
    case VNEvent::FaceRequest:
        handleFaceSession(static_cast<QDevDataEvent*>(e));
        break;
    case VNEvent::RemoteTest:
        handleRemoteTest(static_cast<QDevDataEvent*>(e));
        break;
    case VNEvent::DevJsonAlarm:
        handleJsonAlarm(static_cast<QDevDataEvent*>(e));
        break;
    default:
        break;
    }
}

// The wrapper takes the report in first, so receivers of AlarmRptSgl find its state already
// updated. The bytes belong to the event and are valid only while the signal runs. A negative
// length is passed on as 0.
void DeviceIteminfo::handleAlarmReport(QEvent* e)
{
    auto* report = static_cast<QAlaramEvent*>(e);
    char* bytes = const_cast<char*>(report->data());
    if (m_paramWrap) {
        m_paramWrap->inputStrcut(report->kind(), bytes, report->len());
    }
    emit AlarmRptSgl(quint16(report->kind()), bytes, quint32(std::max(report->len(), 0)));
}

// The message number tells channel records from device information. The records serve two
// directions: after a pull the device's names go into the tree, otherwise they are the base into
// which setChname() writes the client's names. The direction is the one of the latest
// queryChName() call.
void DeviceIteminfo::handleQueryAnswer(QDevDataEvent* e)
{
    const QString text = eventText(e);
    if (e->value1() != kMsgChannelInfo) {
        handleDeviceInfoAnswer(text);
        return;
    }
    m_chInfoDoc = QJsonDocument::fromJson(text.toUtf8());
    if (m_pullChNames) {
        qDebug() << "chinfo :" << m_chInfoDoc.toJson(QJsonDocument::Indented).constData();
        updateChNameByDev();
    } else {
        setChname(QList<vnChannelData*>(m_pushChannels));
    }
}

void DeviceIteminfo::handleSetAnswer(QDevDataEvent* e)
{
    if (e->value1() != kMsgChannelInfo) {
        return;
    }
    qDebug() << (e->value2() == 0 ? "set msg suceess" : "set msg failed");
}

void DeviceIteminfo::handleFaceAlarmData(QDevDataEvent* e)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (!settings || !settings->m_bFaceFeature) {
        return;
    }
    if (FaceOperateObj* faces = Model_ServiceLocator::getFaceOperateObj()) {
        auto* receiver = static_cast<QObject*>(e->user());
        // The user pointer is compared and not followed. Data for another receiver is parsed
        // without a device.
        faces->ParseFaceAlarmData(e->data(), e->len(), receiver == this ? this : nullptr);
    }
}

// Routes one answer of the face session; the order of the tests decides. The upgrade answer goes
// first, then refusals without a tag, then answers tagged "VMS", then reports with a "status",
// then picture playback. What is left with a "msgType" goes out as faceWebParam. Text that is not
// JSON is dropped.
void DeviceIteminfo::handleFaceSession(QDevDataEvent* e)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(eventText(e).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        return;
    }
    const QJsonObject object = doc.object();
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    // Does not end the routing: the same object may also be a status report and is tested further
    // below.
    if (object.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("fail"))) {
        emit AttendanceSearchFail();
    }
    const QString msgType = object.value(QStringLiteral("msgType")).toString();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (hasKey(object, "msgType") && msgType == QLatin1String("getFtpUpgradeInfo")) {
        closeWaitDialog();
        emit FtpUpgradeData(object);
        return;
    }
    // A face-analytics refusal without the request's tag (some devices send it bare) goes to
    // the device's engine, which knows which search it ends.
    const QJsonValue result = data.value(QStringLiteral("Result"));
    // "Result" is either a plain value or a list whose first entry counts; anything but 0 is a
    // refusal.
    const bool refused = vnjson::int64Of(result.isArray() ? result.toArray().at(0) : result) != 0;
    const bool untagged = !data.contains(QStringLiteral("MsgId")) && msgType.startsWith(QLatin1String("AI_"));
    if (untagged && refused && m_faceOperate) {
        // sendEvent() runs the receiver at once and leaves the event with its owner. postEvent()
        // would take over an event that the event loop still deletes.
        QCoreApplication::sendEvent(m_faceOperate, e);
        return;
    }
    if (hasKey(object, "msgType") && msgId.contains(QLatin1String("VMS")) && m_faceOperate) {
        // Alarm answers go to the engine shared by all devices, other tagged ones to the engine of
        // this device.
        QObject* target = msgId.contains(QLatin1String("Alarm"))
                              ? static_cast<QObject*>(Model_ServiceLocator::getFaceOperateObj())
                              : static_cast<QObject*>(m_faceOperate);
        if (target) {
            QCoreApplication::sendEvent(target, e);
        }
        return;
    }
    if (hasKey(object, "status")) {
        // Once the session is up, the face groups are loaded, but only for devices that can report
        // face alarms.
        if (object.value(QStringLiteral("status")).toString() == QLatin1String("success") && m_paramWrap &&
            m_paramWrap->isSupportFaceAlarm()) {
            if (FaceOperateObj* faces = Model_ServiceLocator::getFaceOperateObj()) {
                faces->getGroupInfo(this);
            }
        }
        emit faceLinkStatus(object);
        m_faceLinkStatus = object;
        return;
    }
    if (hasKey(object, "msgType") && msgId.contains(QLatin1String("PicPlayBack"))) {
        qDebug() << "PicPlayBack";
        if (VNPicOperateObj* pictures = Model_ServiceLocator::getPicOperateObj()) {
            QCoreApplication::sendEvent(pictures, e);
        }
        return;
    }
    if (hasKey(object, "msgType")) {
        // The receivers get the event itself, which is deleted after this handler, so they must
        // not keep the pointer.
        emit faceWebParam(e);
    }
}

void DeviceIteminfo::handleRemoteTest(QDevDataEvent* e)
{
    // Any answer of this kind ends the waiting, also one whose code is not handled below.
    closeWaitDialog();
    if (e->value1() == kFtpUpgradeInfoCode) {
        QString answer = eventText(e);
        emit FtpUpgradeData(m_upgrade.createData(answer));
    }
}

void DeviceIteminfo::handleJsonAlarm(QDevDataEvent* e)
{
    char* report = const_cast<char*>(e->data());
    if (!report || !m_paramWrap) {
        return;
    }
    // The event's text names the kind of report: channel states go to the state table, other kinds
    // through the alarm processing.
    if (e->text() == QLatin1String("VNSDKChannelStatus")) {
        m_paramWrap->setChStatus(report);
    } else {
        m_paramWrap->devAlaramProcess(e->text(), report);
    }
}

// ---- Channels, channel names and device information ----

int DeviceIteminfo::getChState(int chNo)
{
    // Recorders tell the state of each channel, so their table is asked. A camera has no such
    // table: its channel is online when the device is. For other kinds the question is split by
    // channel, where digital ones have a state of their own and analog ones follow the device.
    if (m_devType == kRecorderType || m_devType == kRecorderType2) {
        return m_paramWrap ? m_paramWrap->getChState(chNo) : -1;
    }
    if (m_devType == kIpCameraType) {
        return m_isOnline ? kChannelOnline : -1;
    }
    const int channels = m_loginRsp.value(QStringLiteral("ChannelNum")).toInt();
    const int analog = m_loginRsp.value(QStringLiteral("AnalogChNum")).toInt();
    if (chNo >= 0 && IsDigtalChannel(m_devType, unsigned(channels), unsigned(analog), (unsigned long long)chNo)) {
        return m_paramWrap ? m_paramWrap->getChState(chNo) : -1;
    }
    return m_isOnline ? kChannelOnline : -1;
}

// Maps the device's channel state to the two values a channel shows. Online, state 2 gives 0 and
// 0, state 6 gives 3 and 0, and other states give 2 and 2. Offline, both take the connection
// state. A type other than 0 updates the recording part alone.
void DeviceIteminfo::updateChannelsStates(int chNo, int type, bool online)
{
    QList<vnChannelData*> channels;
    getChsForDev(channels, chNo);
    for (vnChannelData* ch : qAsConst(channels)) {
        const int no = int(ch->m_nChannelNo);
        const int recordState = m_paramWrap ? m_paramWrap->getRecordState(no) : -1;
        int syncValue = m_connState;
        int recordValue = m_connState;
        if (online) {
            const int state = getChState(no);
            if (state == kChannelOnline) {
                syncValue = 0;
                recordValue = 0;
            } else if (state == kChannelStateSix) {
                syncValue = 3;
                recordValue = 0;
            } else {
                syncValue = 2;
                recordValue = 2;
            }
        }
        if (type == 0) {
            ch->syncStatusWithDevice(syncValue);
        }
        ch->synChnAndRecordStatus(recordValue, recordState);
    }
    // Comes after the loop, so previews open on channels whose states are already set.
    if (m_connState == kConnLoggedIn && !accountMode()) {
        qDebug() << "open all video begin";
        emit openPreviewForDevLogin(chNo);
    }
}

void DeviceIteminfo::getChsForDev(QList<vnChannelData*>& out, int chNo)
{
    for (vnChannelData* ch : qAsConst(m_channels)) {
        // -1 takes all channels. Other negative numbers turn into huge unsigned ones that match no
        // channel.
        if (chNo == -1 || ch->m_nChannelNo == quint64(qint64(chNo))) {
            out.append(ch);
        }
    }
}

void DeviceIteminfo::onChState(int chNo, int type)
{
    if (!accountMode()) {
        updateChannelsStates(chNo, type, true);
        return;
    }
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->updateChStates(this, chNo, true, type);
        // A recording update does not change whether a channel is online, so the second view is
        // left alone.
        if (type == 0) {
            tree->updateChStatesForRealDev(this, chNo, true);
        }
    }
}

// Brings the channels in line with the counts of a login. Device-login mode creates them in
// memory. Account mode compares with the tree and queues the missing ones for the database; they
// reach the tree when handleStoredChannels() gets the answer.
void DeviceIteminfo::updateGroupChannels(int chNum, int analogNum)
{
    chNum = std::max(chNum, 0);
    analogNum = std::max(analogNum, 0);
    const int streamType = liveDefaultStreamType();
    if (!accountMode()) {
        ChannelNum = quint32(chNum);
        AnalogNum = analogNum;
        for (int i = 0; i < int(ChannelNum); ++i) {
            auto* ch = new vnChannelData(this);
            ch->m_nDeviceID = ID;
            ch->m_nChannelNo = quint64(i);
            ch->setTreeItemName(Model_ServiceLocator::getChName(ch));
            ch->m_nStreamType = quint64(streamType);
            m_channels.append(ch);
        }
        return;
    }

    m_newChannels.clear();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    QMap<int, bool> existing = tree ? tree->updateChannels(ID, chNum) : QMap<int, bool>();
    // Channels still on their way to the table count as existing: a second login before the
    // store answered would otherwise store them twice.
    for (const QList<vnChannelData*>& batch : qAsConst(m_storingChannels)) {
        for (vnChannelData* ch : batch) {
            if (ch->m_nChannelNo < quint64(chNum)) {
                existing.insert(int(ch->m_nChannelNo), true);
            }
        }
    }
    // Fewer channels than before: updateChannels() has been given the new number and there is
    // nothing to store. m_newChannels stays empty, which tells loginSucceeded() that no answer
    // will follow.
    if (ChannelNum > quint32(chNum)) {
        ChannelNum = quint32(chNum);
        return;
    }
    // A changed analog count gives the device's channels in the tree their generated names again,
    // and the new names are stored.
    if (AnalogNum != analogNum) {
        AnalogNum = analogNum;
        QList<vnChannelData*> renamed;
        if (tree) {
            tree->getChsForDev(ID, renamed, -1);
        }
        for (vnChannelData* ch : qAsConst(renamed)) {
            // One arg() call fills both places, so a percent sign in a channel's name is not taken
            // for a place to fill.
            ch->setTreeItemName(QStringLiteral("%1_%2").arg(Model_ServiceLocator::getChName(ch), Name));
        }
        if (!renamed.isEmpty()) {
            vngroupChTable table;
            table.modChannels(renamed, this);
        }
    }
    ChannelNum = quint32(chNum);
    for (int i = 0; i < chNum; ++i) {
        // With channels 0 to 7 present and 16 reported, only 8 to 15 are created.
        if (existing.value(i, false)) {
            continue;
        }
        // Has no owner yet: the pointer waits in m_storingChannels until handleStoredChannels()
        // puts it into the tree or deletes it, or the destructor deletes it.
        auto* ch = new vnChannelData(nullptr);
        ch->m_nGroupID = GroupID;
        ch->m_nDeviceID = ID;
        ch->m_nChannelNo = quint64(i);
        ch->setTreeItemName(QStringLiteral("%1_%2").arg(Model_ServiceLocator::getChName(ch), Name));
        ch->m_nStreamType = quint64(streamType);
        m_newChannels.append(ch);
    }
    if (!m_newChannels.isEmpty()) {
        // Batches are listed in the order in which they are sent to be stored, one entry for each
        // addChannels() call. handleStoredChannels() relies on this when it takes the first.
        m_storingChannels.append(m_newChannels);
        vngroupChTable table;
        table.addChannels(QList<vnChannelData*>(m_newChannels), this);
    }
}

// Finishes what updateGroupChannels() began: the stored channels enter the tree, get their rights
// and alarm settings, and then show their state. The device information that loginSucceeded() put
// off is asked for here.
void DeviceIteminfo::handleStoredChannels(QEvent* e)
{
    if (static_cast<QDataBaseEvent*>(e)->operation() != kOperationAdded || m_storingChannels.isEmpty()) {
        return;
    }
    // The answer settles the batch it was queued for, not the latest one: a login in between
    // may have queued another batch. A channel that was not stored or found no group is
    // dropped here; nothing else owns it.
    const QList<vnChannelData*> batch = m_storingChannels.takeFirst();
    QList<vnChannelData*> placed;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    for (vnChannelData* ch : batch) {
        // An ID of 0 means that the database did not store the channel.
        if (ch->m_nID != 0 && tree != nullptr && tree->addChannel(ch, false)) {
            placed.append(ch);
        } else {
            delete ch;
        }
    }
    // Only the list is emptied, as its pointers may just have been deleted. A later batch is still
    // held by m_storingChannels.
    m_newChannels.clear();
    bool update = false;
    queryDevInfo(update);
    VNChannelRightTable rights;
    rights.InsertForAddChannels(placed, nullptr);
    // The job gets the stored channels' IDs now: it reads no node on the database thread.
    QList<quint64> added;
    for (vnChannelData* ch : qAsConst(placed)) {
        added.append(ch->m_nID);
    }
    DataBaseWrap::getDbWrap()->postSqlexec([added](QSqlQuery*, bool) {
        // Created inside the job, so it uses the connection of the thread that runs the job.
        vnDataBase connection;
        VNChannelAlarmConfigTable::addAlarmConfigForIds(&connection, added);
    });
    if (accountMode()) {
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->updateChStates(this, -1, true, 0);
        }
        if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
            devices->sendDevConnectStatus(ID);
        }
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->updateGrpIconStatusForDev(this);
            tree->openPreviewForChLogin(this);
        }
    } else {
        updateChannelsStates(-1, 0, true);
    }
}

// The answer comes back to handleQueryAnswer(). With pull true the device's names replace those in
// the tree, with false the client's names are written to the device.
void DeviceIteminfo::queryChName(bool pull)
{
    if (!m_dev) {
        return;
    }
    m_pullChNames = pull;
    m_dev->queryParam(requestText(kMsgChannelInfo, kTypeQuery, QString()), kMsgChannelInfo, this);
}

void DeviceIteminfo::updateChNameByDev()
{
    const QJsonArray names = m_chInfoDoc.array();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    m_treeChannels = tree ? tree->getChannelbyDevID(ID) : QList<vnChannelData*>();
    // Names and channels are paired by position, so the shorter list sets the limit.
    const int count = std::min(m_treeChannels.size(), names.size());
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const QJsonObject entry = names.at(i).toObject();
        const QString name = entry.value(QStringLiteral("NewNameFlag")).toInt() == kNewNameFlag
                                 ? entry.value(QStringLiteral("NewChName")).toString()
                                 : entry.value(QStringLiteral("ChnName")).toString();
        vnChannelData* ch = m_treeChannels.at(i);
        // A record without a name leaves the client's own in place. One real change is enough to
        // store the list.
        if (!name.isEmpty() && name != ch->itemName()) {
            ch->setTreeItemName(name);
            changed = true;
        }
    }
    if (changed) {
        vngroupChTable table;
        table.modChannels(QList<vnChannelData*>(m_treeChannels), this);
    }
}

// Changes the names inside the records that the device sent and returns the whole list, so the
// other fields go back as they came. Without records from an earlier query there is nothing to
// change, and nothing is sent.
void DeviceIteminfo::setChname(QList<vnChannelData*> chs)
{
    if (!m_dev) {
        return;
    }
    QJsonArray names = m_chInfoDoc.array();
    if (names.isEmpty()) {
        return;
    }
    for (vnChannelData* ch : qAsConst(chs)) {
        if (!ch) {
            continue;
        }
        DeviceIteminfo* owner = ch->getDevice();
        // The list may hold channels of other devices. Those are skipped, as are channels for
        // which the device sent no record.
        if (!owner || owner->ID != ID || ch->m_nChannelNo >= quint64(names.size())) {
            continue;
        }
        const int no = int(ch->m_nChannelNo);
        QJsonObject entry = names.at(no).toObject();
        const bool newName = entry.value(QStringLiteral("NewNameFlag")).toInt() == kNewNameFlag;
        // The flag picks field and width together: "NewChName" with up to 128 bytes or "ChnName"
        // with up to 40. The limit counts UTF-8 bytes, so a name in a non-Latin script is cut
        // after fewer characters.
        entry.insert(newName ? QStringLiteral("NewChName") : QStringLiteral("ChnName"),
                     vnutf8::prefix(ch->itemName(), newName ? kLongChannelNameBytes : kChannelNameBytes));
        names.replace(no, entry);
    }
    m_chInfoDoc.setArray(names);
    const QString data = QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact));
    m_dev->setParam(requestText(kMsgChannelInfo, kTypeSet, QString()), data, kMsgChannelInfo, this);
}

// Has two parts. The requests to the device go out once for a login that asked for them. The face
// and picture support is checked on each call and opens the session when needed. update is only
// ever raised to true, so a caller's earlier true survives.
void DeviceIteminfo::queryDevInfo(bool& update)
{
    if (m_queryAfterLogin) {
        QJsonObject second;
        second.insert(QStringLiteral("bQuerySecondParam"), false);
        const QString request = requestText(kMsgDeviceInfo, kTypeDeviceInfoQuery, compactJson(second));
        postWorkerSimple(kSubTypeChannelStatus);
        postWorkerSimple(kSubTypeAllStatus);
        if (accountMode()) {
            postWorkerQuery(kMsgDeviceInfo, request);
        }
        if (accountMode() && synchronizeNames()) {
            queryChName(true);
        }
        m_upgradeHandle = m_upgrade.autoCheckFtpUpgrade(this);
        // Cleared so that the second call for the same login, from handleStoredChannels(), and a
        // reconnect do not send the requests again.
        m_queryAfterLogin = false;
    }
    if (!m_paramWrap) {
        return;
    }
    bool faceSupport = false;
    if (m_paramWrap->isSupportFaceOperator() || m_paramWrap->isSupportPicPlayBack()) {
        // An open session is kept. Picture playback uses the same one, so a device with only that
        // ability opens it too.
        if (!m_faceParamHandle && m_dev) {
            m_faceParamHandle = m_dev->startHumanFaceParam(this, this);
        }
        faceSupport = m_paramWrap->isSupportFaceOperator();
        if (m_paramWrap->isSupportPicPlayBack()) {
            m_supportPicPlayback = true;
        }
    } else {
        m_supportPicPlayback = false;
    }
    // Receivers hear of a change in face support through the caller's update flag.
    if (SupportFaceOP != faceSupport) {
        SupportFaceOP = faceSupport;
        update = true;
    }
}

// An answer that is not a JSON object, or an empty one, is ignored, so the known type and ID
// survive it. The P2P ID is handled only when it is present and differs from the stored one;
// account mode first checks that no other device has it.
void DeviceIteminfo::handleDeviceInfoAnswer(const QString& text)
{
    const QJsonObject answer = QJsonDocument::fromJson(text.toUtf8()).object();
    if (answer.isEmpty()) {
        return;
    }
    EquipmentType = answer.value(QStringLiteral("DeviceType")).toString();
    bool changed = false;
    const QString p2pId = answer.value(QStringLiteral("P2pUID")).toString();
    if (!p2pId.isEmpty() && p2pId != P2PID) {
        if (accountMode()) {
            isConflict(p2pId, changed);
        } else {
            m_hasP2PId = true;
            P2PID = p2pId;
            changed = true;
        }
    }
    if (!P2PID.isEmpty()) {
        m_hasP2PId = true;
    }
    emit updateChannelNumAndDevType(this, changed);
}

// Looks for another device with the same P2P ID. When there is one, the ID is not taken over, an
// urgent alarm names the other device, and update stays as it was. Without one the ID is adopted
// and update becomes true.
bool DeviceIteminfo::isConflict(QString p2pId, bool& update)
{
    if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        for (auto it = devices->m_devMap.cbegin(); it != devices->m_devMap.cend(); ++it) {
            DeviceIteminfo* other = it.value();
            if (!other || other == this || other->P2PID != p2pId) {
                continue;
            }
            // A device that logs in by ID would be the same device twice, so it is logged out. One
            // that uses an address stays connected.
            if (LoginType != 0) {
                logout();
            }
            EagerAlarm alarm;
            alarm.timeText = QDateTime::currentDateTime().toString(QLatin1String(kLoginTimeFormat));
            alarm.devName = Name;
            alarm.alarmName = LoadStringFromID(kConflictKindTextId);
            alarm.alarmInfo = fillText(LoadStringFromID(kConflictTextId), other->Name);
            VNMainWindowBridge::showUrgentAlarm(alarm);
            return true;
        }
    }
    m_hasP2PId = true;
    P2PID = p2pId;
    update = true;
    return false;
}

// ---- Remote rights, device alarms and mobile-device answers ----

DevRemoteRights DeviceIteminfo::getDevRemoteRights(int kinds)
{
    using Words = uint32_t[DevRemoteRights::kExtensionWords];
    // Each kind of right: the user's flag, the mask of channels 0-31 and the words beyond.
    static const struct {
        // One row holds all that a kind of right needs: its bit, the keys in the login reply and
        // the members they fill. A new kind takes a new row, and the loop below stays as it is.
        int kind;
        const char* flagKey;
        const char* maskKey;
        const char* wordsKey;
        bool DevRemoteRights::*flag;
        uint32_t DevRemoteRights::*mask;
        Words DevRemoteRights::*words;
    } kRights[] = {
        {DevRemoteRights::kPreview, "UserPreview", "PreviewChannel", "PreviewChannel_EX",
         &DevRemoteRights::UserPreview, &DevRemoteRights::PreviewChannel, &DevRemoteRights::PreviewChannel_EX},
        {DevRemoteRights::kPlayBack, "UserPlayBack", "PlayBackChannel", "PlayBackChannel_EX",
         &DevRemoteRights::UserPlayBack, &DevRemoteRights::PlayBackChannel, &DevRemoteRights::PlayBackChannel_EX},
        {DevRemoteRights::kBackup, "UserBackup", "BackupChannel", "BackupChannel_EX",
         &DevRemoteRights::UserBackup, &DevRemoteRights::BackupChannel, &DevRemoteRights::BackupChannel_EX},
        {DevRemoteRights::kPtzControl, "UserPtzControl", "PtzControlChannel", "PtzControlChannel_Ex",
         &DevRemoteRights::UserPtzControl, &DevRemoteRights::PtzControlChannel, &DevRemoteRights::PtzControlChannel_EX},
    };
    DevRemoteRights rights;
    for (const auto& k : kRights) {
        // Kinds that were not asked for keep false and 0 in the result, which reads as not
        // allowed. Ask for a kind before testing it.
        if ((kinds & k.kind) == 0) {
            continue;
        }
        // The way through QVariant accepts the flag as a bool or as a number; a missing key gives
        // false.
        rights.*k.flag = m_loginRsp.value(QLatin1String(k.flagKey)).toVariant().toBool();
        rights.*k.mask = m_loginRsp.value(QLatin1String(k.maskKey)).toVariant().toUInt();
        const QJsonArray words = m_loginRsp.value(QLatin1String(k.wordsKey)).toArray();
        // Missing words stay 0 and surplus ones are ignored. Word 0 starts at channel 32, so
        // channel 70 is bit 6 of word 1.
        const int count = std::min(int(words.size()), DevRemoteRights::kExtensionWords);
        for (int i = 0; i < count; ++i) {
            (rights.*k.words)[i] = words.at(i).toVariant().toUInt();
        }
    }
    return rights;
}

void DeviceIteminfo::addChAlaram(qulonglong ChNo, int msg, int state, DateTime AlarmTime)
{
    if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) {
        distributor->distributeAlarm(this, msg, ChNo, state, AlarmTime);
    }
}

void DeviceIteminfo::onPreviewAlarmPic(qulonglong chNo, int type, int state, DateTime AlarmTime)
{
    DevMsgDistributor::getmsgDistributor()->updatePreviewDrawPic(this, type, chNo, state, AlarmTime);
}

void DeviceIteminfo::onHddAlarm(int type, int state, DateTime AlarmTime)
{
    // Covers device-login mode; in account mode disk alarms take the way through addHddAlarm().
    if (!accountMode()) {
        DevMsgDistributor::getmsgDistributor()->distributeHDDAlarm(this, type, state, AlarmTime);
    }
}

void DeviceIteminfo::onJsonAlarmData(char* pbuf, int size)
{
    DevMsgDistributor::getmsgDistributor()->insertJsonAlarmData(this, pbuf, size);
}

void DeviceIteminfo::onVideoLoss(bool bLost, int chNo)
{
    DevMsgDistributor::getmsgDistributor()->videoLossRsp(this, chNo, bLost);
}

void DeviceIteminfo::addHddAlarm(QJsonObject Data)
{
    const int status = Data.value(QStringLiteral("HddStatus")).toInt();
    const QString description = QStringLiteral("HddSN: ") + Data.value(QStringLiteral("HddSN")).toString() +
                                QLatin1Char(' ') + LoadStringFromID(hddStatusTextId(status));
    if (!accountMode()) {
        return;
    }
    const QString time = Data.value(QStringLiteral("AlarmTime")).toString();
    EagerAlarm alarm;
    alarm.timeText = time;
    alarm.devName = Name;
    alarm.alarmName = LoadStringFromID(kHddAlarmKindTextId);
    alarm.alarmInfo = description;
    // The log entry follows the display: an alarm that the bridge does not show is not logged
    // either.
    if (!VNMainWindowBridge::showUrgentAlarm(alarm)) {
        return;
    }
    VNLog::instance();
    // The time is read month first. A text in another form gives an invalid QDateTime.
    VNLog::addAlarmLog_dev(this, VNAlarmLog::AlarmDisk, QDateTime::fromString(time, QLatin1String(kHddAlarmTimeFormat)),
                           description);
}

void DeviceIteminfo::updateGroupParamReq(QJsonObject obj)
{
    // Parameter changes of other pages do not concern the face groups.
    if (obj.value(QStringLiteral("pageType")).toVariant().toUInt() != kFaceGroupPageType) {
        return;
    }
    if (FaceOperateObj* faces = Model_ServiceLocator::getFaceOperateObj()) {
        faces->getGroupInfo(this);
    }
}

// True means that the facade took the data, which it shows by returning 0; the device's answer
// comes later as a FaceRequest event.
bool DeviceIteminfo::sendFaceParam(const char* data, int len)
{
    if (!m_dev) {
        return false;
    }
    return m_dev->sendHumanFaceParam(m_faceParamHandle, data, len) == 0;
}

namespace {

// The answer of a mobile-device request as a JSON object; false when it does not parse.
bool parseMobileAnswer(const char* data, int len, QJsonObject& out)
{
    if (!data || len <= 0) {
        return false;
    }
    // The data need not end with a NUL and may also have some inside its length. The copy gets its
    // own end, and reading it up to the first NUL drops the rest: ten bytes with eight of text and
    // two NULs are parsed as eight.
    QByteArray copy(data, len);
    copy.append('\0').append('\0');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(copy.constData()), &error);
    if (error.error != QJsonParseError::NoError) {
        return false;
    }
    // Valid JSON that is not an object gives an empty one. The callers then find no payload and
    // send no signal.
    out = doc.object();
    return true;
}

}  // namespace

// A static callback: user has to be the DeviceIteminfo that made the request, and it must still
// exist. An answer of another kind or without "data" sends no signal, so a caller must not wait
// for one without a limit.
void DeviceIteminfo::UsbQueryCallBack(const char* data, int len, void* user)
{
    auto* device = static_cast<DeviceIteminfo*>(user);
    QJsonObject answer;
    if (!device || !parseMobileAnswer(data, len, answer)) {
        return;
    }
    const QJsonObject payload = answer.value(QStringLiteral("data")).toObject();
    if (answer.value(QStringLiteral("msgType")).toString() == QLatin1String("getMobileDevInfo") && !payload.isEmpty()) {
        // The device sends the switch as text, so "1" is compared as text; a number 1 would count
        // as off.
        emit device->ParseUsbJsonData(payload.value(QStringLiteral("MobileDevEnable")).toString() == QLatin1String("1"));
    }
}

// The first argument is not used; success is read from the "result" text of the answer.
void DeviceIteminfo::UsbSetCallBack(bool, const char* data, int len, void* user)
{
    auto* device = static_cast<DeviceIteminfo*>(user);
    QJsonObject answer;
    if (!device || !parseMobileAnswer(data, len, answer)) {
        return;
    }
    const QJsonObject payload = answer.value(QStringLiteral("data")).toObject();
    if (answer.value(QStringLiteral("msgType")).toString() == QLatin1String("setMobileDevInfo") && !payload.isEmpty()) {
        emit device->SetUsbJsonData(payload.value(QStringLiteral("result")).toString() == QLatin1String("success"));
    }
}

// ---- Small queries and sorting ----

bool DeviceIteminfo::isP2pLogin()
{
    // Covers "tutk", "dravo", "vv" and "vnvv" in the table of login types. "id", which is 1, and
    // the entries from 6 on do not count.
    return LoginType >= 2 && LoginType <= 5;
}

bool DeviceIteminfo::isIPCDevice()
{
    return m_devType == kIpCameraType;
}

bool DeviceIteminfo::isSupportVideoZoom()
{
    return FactoryType == 0 || FactoryType == 3;
}

vnChannelData* DeviceIteminfo::getDevRemoteChannel(int index)
{
    // updateGroupChannels() fills this list in device-login mode, where the index equals the
    // channel number on the first filling.
    if (index < 0 || index >= m_channels.size()) {
        return nullptr;
    }
    return m_channels.at(index);
}

namespace {

// Column numbers as they arrive in Sortline; numbers without a case of their own sort by name.
constexpr int kSortAddress = 3;
constexpr int kSortType = 4;
constexpr int kSortProtocol = 5;
constexpr int kSortState = 6;

// Negative when a goes before b in ascending order, 0 for equal keys.
int compareDevices(const DeviceIteminfo* a, const DeviceIteminfo* b)
{
    switch (DeviceIteminfo::Sortline) {
    case kSortType:
        return QString::compare(a->EquipmentType, b->EquipmentType, Qt::CaseSensitive);
    case kSortProtocol:
        return QString::compare(a->AgreementType, b->AgreementType, Qt::CaseSensitive);
    case kSortState:
        // Offline devices come before online ones in ascending order. Devices with the same state
        // are ordered by name, so a list of mostly offline devices still has a fixed order.
        if (a->m_isOnline != b->m_isOnline) {
            return a->m_isOnline ? 1 : -1;
        }
        return QString::compare(a->Name, b->Name, Qt::CaseSensitive);
    default:
        return QString::compare(a->Name, b->Name, Qt::CaseSensitive);
    }
}

}  // namespace

bool DeviceIteminfo::AscendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b)
{
    if (Sortline == kSortAddress) {
        // Equal addresses are settled here, without asking IpSort(): a sort needs false both ways
        // for equal keys.
        return a->Address != b->Address && VNEquipment::IpSort(a->Address, b->Address, true, 0);
    }
    return compareDevices(a, b) < 0;
}

// Compares the other way round instead of negating AscendingtoData(). The negation would be true
// for equal devices, which std::sort does not allow.
bool DeviceIteminfo::DescendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b)
{
    if (Sortline == kSortAddress) {
        return a->Address != b->Address && VNEquipment::IpSort(a->Address, b->Address, false, 0);
    }
    return compareDevices(a, b) > 0;
}
