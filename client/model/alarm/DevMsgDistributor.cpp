/*
 * Collects alarms per device and works them off together on a timer tick. The tick hands each
 * entry to the alarm list and, for login type 0, writes the log statements it gathered as one
 * batch. Preview marks and video loss do not wait for the tick: they go out at once through hooks.
 * The cache is keyed by plain device pointers, so a device has to be removed with removeAlarmDev
 * before it is destroyed.
 */
#include "DevMsgDistributor.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <QVector>

#include "AlarmSound.h"
#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAlarmLogTable.h"
#include "VNDevParamWrap.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "devBase.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kVideoLossCode = 189;
constexpr int kLogLostText = 1457;

// A function static is built on first use, so the hook can be set whatever the order in which
// other statics are initialised.
DevMsgDistributor::PreviewPicHook& previewPicHook()
{
    static DevMsgDistributor::PreviewPicHook hook;
    return hook;
}

DevMsgDistributor::VideoLossHook& videoLossHook()
{
    static DevMsgDistributor::VideoLossHook hook;
    return hook;
}

}  // namespace

DevMsgDistributor::DevMsgDistributor(QObject* parent)
    : QObject(parent), m_pTimer(new QTimer(this))
{
    connect(m_pTimer, &QTimer::timeout, this, &DevMsgDistributor::processAlarmCache);
    m_pTimer->start(kTickMs);
}

void DevMsgDistributor::watchLogWrites()
{
    // Ticks call this repeatedly; a second connection would show each loss twice. The flag is set
    // only once the database wrapper exists, so a tick that finds none leaves the next one to try
    // again.
    if (m_bWatchingLog) return;
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) return;
    m_bWatchingLog = true;
    // The alarm log is written in the background: an alarm shows in the list whether or not
    // its log row is stored. The worker reports a refusing database once per failing period,
    // so a burst of alarms gives the operator one toast, not one per alarm.
    connect(wrap, &DataBaseWrap::logEntriesLost, this, [](const QString& error) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kLogLostText).arg(error);
    });
}

DevMsgDistributor::~DevMsgDistributor() = default;

// The lock makes concurrent first calls create one object. The first caller's thread becomes the
// home of the object and its timer, so that thread needs an event loop for the ticks to come.
DevMsgDistributor* DevMsgDistributor::getmsgDistributor()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (Model_ServiceLocator::vn_msgDistributor == nullptr) {
        Model_ServiceLocator::vn_msgDistributor = new DevMsgDistributor(nullptr);
    }
    return Model_ServiceLocator::vn_msgDistributor;
}

void DevMsgDistributor::cacheAlarm(DeviceIteminfo* dev, const AlarmCache& entry)
{
    // A QMultiMap hands a key's values back newest first.
    m_alarmCache.insert(dev, entry);
    // The map sorts by pointer, so this list keeps the order in which devices first reported. Each
    // device is entered once, because the tick fetches all its entries together: alarms from A, B,
    // A give the list A, B.
    if (!m_alarmDevs.contains(dev)) m_alarmDevs.append(dev);
}

void DevMsgDistributor::distributeAlarm(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time)
{
    ALARM_TYPE kind;
    if (!alarmTypeForCode(type, &kind)) return;
    // Video loss on a digital channel is dropped altogether, with neither hook nor list entry. The
    // channel number is checked against INT_MAX before it is narrowed; a larger one skips the hook
    // but is still cached.
    if (type == kVideoLossCode) {
        if (dev != nullptr && dev->m_paramWrap != nullptr && chNo <= qulonglong(INT_MAX)
            && dev->m_paramWrap->isDigtalChannel(int(chNo))) {
            return;
        }
        if (chNo <= qulonglong(INT_MAX)) videoLossRsp(dev, int(chNo), state != 0);
    }
    AlarmCache entry;
    entry.type = kind;
    entry.chNo = chNo;
    entry.state = state;
    entry.alarmTime = time;
    cacheAlarm(dev, entry);
}

void DevMsgDistributor::setPreviewPicHook(PreviewPicHook hook)
{
    previewPicHook() = std::move(hook);
}

void DevMsgDistributor::setVideoLossHook(VideoLossHook hook)
{
    videoLossHook() = std::move(hook);
}

void DevMsgDistributor::updatePreviewDrawPic(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time)
{
    Q_UNUSED(time);
    if (dev == nullptr || chNo > qulonglong(INT_MAX)) return;
    QList<vnChannelData*> nodes;
    // Login type 1 looks the channel up in the device itself; other types search the group tree by
    // device ID, and without a tree no node is marked.
    if (Model_ServiceLocator::vn_nLoginType == 1) {
        dev->getChsForDev(nodes, int(chNo));
    } else if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->getChsForDev(dev->ID, nodes, int(chNo));
    }
    // A copy, so that a hook which installs another one does not destroy itself while it runs.
    const PreviewPicHook hook = previewPicHook();
    for (vnChannelData* node : qAsConst(nodes)) {
        node->updateAlarmList(type, state != 0);
        if (hook) hook(node, type, state);
    }
}

void DevMsgDistributor::distributeHDDAlarm(DeviceIteminfo* dev, int kind, int state, DateTime time)
{
    ALARM_TYPE type;
    // The kind is a report code, not an ALARM_TYPE: 213 maps to ALARM_HDD and passes, while 191
    // maps to motion and is dropped.
    if (!alarmTypeForCode(kind, &type) || type != ALARM_HDD) return;
    AlarmCache entry;
    entry.type = type;
    entry.chNo = 0;
    entry.state = state;
    entry.alarmTime = time;
    cacheAlarm(dev, entry);
}

void DevMsgDistributor::insertJsonAlarmData(DeviceIteminfo* dev, const char* text, int len)
{
    // A negative length would make QByteArray search for the terminator itself, so it is refused.
    // The bytes are copied, and the caller's buffer may go afterwards.
    if (text == nullptr || len < 0) return;
    AlarmCache entry;
    entry.type = ALARM_JSON;
    entry.jsonData = QByteArray(text, len);
    cacheAlarm(dev, entry);
}

void DevMsgDistributor::videoLossRsp(DeviceIteminfo* dev, int chNo, bool lost)
{
    if (dev == nullptr) return;
    const VideoLossHook hook = videoLossHook();
    if (hook) hook(dev->ID, chNo, lost);
}

void DevMsgDistributor::removeAlarmDev(DeviceIteminfo* dev)
{
    // Both containers are cleared together; a device left in the list would still be visited by
    // the next tick.
    m_alarmCache.remove(dev);
    m_alarmDevs.removeAll(dev);
}

void DevMsgDistributor::processAlarmCache()
{
    if (m_alarmDevs.isEmpty() || m_bTimerStopped) return;
    // Taken out first: whatever the alarm list does cannot touch the entries being worked off.
    const QList<DeviceIteminfo*> devices = m_alarmDevs;
    const QMultiMap<DeviceIteminfo*, AlarmCache> cache = m_alarmCache;
    m_alarmDevs.clear();
    m_alarmCache.clear();

    if (Model_ServiceLocator::vn_nLoginType == 0) watchLogWrites();
    QVector<SqlStatement> statements;
    for (DeviceIteminfo* dev : devices) {
        if (dev == nullptr) continue;
        const QList<AlarmCache> entries = cache.values(dev);
        for (const AlarmCache& entry : entries) {
            alarm_tablemodel* list = alarm_tablemodel::getATModel();
            if (entry.type == ALARM_JSON) {
                // These entries produce no statement here and so add nothing to the log batch.
                list->addCurDevJsonAlarm(dev, entry);
                continue;
            }
            SqlStatement sql;
            list->addAlarm(dev, entry, sql);
            // An empty statement means that the list has nothing to log for this alarm.
            if (!sql.sql.isEmpty()) statements.append(sql);
        }
    }
    if (Model_ServiceLocator::vn_nLoginType == 0 && !statements.isEmpty()) {
        VNAlarmLogTable table(nullptr);
        table.addAlarmLog(statements);
    }
}

void DevMsgDistributor::StopTimer()
{
    // The flag also stops a direct call of processAlarmCache. Alarms that arrive later are still
    // cached but no longer worked off.
    m_bTimerStopped = true;
    delete m_pTimer;
    m_pTimer = nullptr;
}

void DevMsgDistributor::setTickInterval(int ms)
{
    // Starting a running timer again begins a full new interval. After StopTimer there is no timer
    // and the call does nothing.
    if (m_pTimer != nullptr) m_pTimer->start(ms);
}

void DevMsgDistributor::alarmSoundControl(bool on)
{
    m_bSoundOn = on;
}

void DevMsgDistributor::alarmPopupControl(bool on)
{
    m_bPopupOn = on;
}

bool DevMsgDistributor::getAlarmSoundSwitch() const
{
    // The sound system is asked once, when a sound is first wanted: asking loads its
    // plug-ins and connects to the sound server, which a start without alarms never needs.
    if (!m_bSoundOn) return false;
    // The answer is kept for the life of this object. The switch is tested before it, so turning
    // the sound off takes effect at once.
    std::call_once(m_audioOutputAsked, [this] { m_bHasAudioOutput = vn::audio::GetAlarmSound()->HasOutputDevice(); });
    return m_bHasAudioOutput;
}

void DevMsgDistributor::openSound(devBase* dev, void* const& session, int flag)
{
    if (dev == nullptr || session == nullptr) return;
    // The cell asking is not connected yet: only the others hear the request.
    if (flag == 1) emit closeSoundRequest();
    // Sent after the signal, so directly connected listeners have already handled the close
    // request when this sound opens. Flags other than 1 go to the device without that request.
    dev->soundControl(session, flag);
}
