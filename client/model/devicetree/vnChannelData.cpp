/*
 * Keeps the live state of a channel node and turns it into what views show. Device events enter
 * through syncStatusWithDevice and the live view's changes through setPreviewStatus; both write
 * m_nPreviewStatus, from which iconState picks the picture. The single-shot m_alarmTimer lies
 * between a lost preview and its windows: an event starts it, and onStopDelayElapsed asks the
 * windows to stop if the channel is still lost or asleep. The online flag is kept apart by
 * synChnAndRecordStatus, so an event must be given to both methods to change both.
 */
#include "vnChannelData.h"

#include <QDebug>

#include "DeviceIteminfo.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "TreeFilterMode.h"
#include "VNCurUserRight.h"
#include "VNEquipmentModel.h"
#include "devBase.h"
#include "vnTreeModel.h"

namespace {
// Created on first use and shared by the channel nodes, since copies of a QIcon share their data.
const QIcon& defaultTreeIcon()
{
    static const QIcon icon = LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("preview/ChannelTree")));
    return icon;
}

// Icon states of Model_ServiceLocator::getChIconForStatus.
constexpr int kIconLocalRecOnline = 7;
constexpr int kIconLocalRecOffline = 8;
constexpr int kIconEmapOnline = 9;
constexpr int kIconEmapOffline = 10;

// Record-search kinds of stopRemoteRecordSearch.
constexpr quint64 kDaySearch = 0;
constexpr quint64 kMonthSearch = 1;
constexpr quint64 kBothSearches = 2;
}  // namespace

vnChannelData::vnChannelData(QObject* parent) : vnItemData(parent), m_icon(defaultTreeIcon())
{
    m_nTreeItemType = kTypeChannel;
    m_alarmTimer.setSingleShot(true);
    m_alarmTimer.setInterval(kStopDelayMs);
    connect(&m_alarmTimer, &QTimer::timeout, this, &vnChannelData::onStopDelayElapsed);
}

// The map and local-recording pages replace the preview status only for channels that concern
// them: one with m_bOnEmap set, or one whose strategy is not -1. For example, the map role with
// m_bOnEmap set and m_bOnline false gives 10, while without m_bOnEmap it gives the plain preview
// status.
int vnChannelData::iconState(int role) const
{
    switch (role) {
    case kRoleEmapIcon:
        if (m_bOnEmap) {
            return m_bOnline ? kIconEmapOnline : kIconEmapOffline;
        }
        return m_nPreviewStatus;
    case kRoleLocalRecordIcon:
        if (m_nLocalRecordStrategy == -1) {
            return m_nPreviewStatus;
        }
        return m_bOnline ? kIconLocalRecOnline : kIconLocalRecOffline;
    default:
        return m_nPreviewStatus;
    }
}

QIcon vnChannelData::icon(int role)
{
    if (m_nTreeItemType == kTypeFaceChannel) {
        return QIcon();
    }
    if (role == kRoleEmapIcon || role == kRoleLocalRecordIcon || role == kRolePreviewIcon) {
        // m_icon holds just the picture of the latest call; a call with another role replaces it.
        m_icon = Model_ServiceLocator::getChIconForStatus(iconState(role), m_nBallType);
    } else {
        m_icon = Model_ServiceLocator::getChIcon(m_bOnline, m_nBallType);
    }
    return m_icon;
}

QColor vnChannelData::color()
{
    return textColor("#000000");
}

QString vnChannelData::itemName()
{
    return m_strName;
}

bool vnChannelData::compare(const QRegExp& rx, int mode)
{
    switch (mode) {
    case TreeFilterMode::kNameMatch:
    case TreeFilterMode::kChannelNameMatch:
        // A match anywhere in the name is enough: the pattern "am" accepts "Camera 1".
        return m_strName.indexOf(rx) != -1;
    case TreeFilterMode::kGroupsOnly:
        return false;
    case TreeFilterMode::kLocalRecordSchedule: {
        // The schedule page offers the channels the current user may schedule.
        VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
        if (rights != nullptr && !rights->isPermissionChannelLocalRecordSchedule(this)) return false;
        return m_strName.indexOf(rx) != -1;
    }
    default:
        return true;
    }
}

DeviceIteminfo* vnChannelData::getDevice() const
{
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        return Model_ServiceLocator::getDevForDevLogin();
    }
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices ? devices->getDevItemByID(m_nDeviceID) : nullptr;
}

// Searches the device list alone, unlike getDevice(), so the login mode plays no part. An unknown
// device id gives an empty name.
QString vnChannelData::getDeviceName() const
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    DeviceIteminfo* dev = devices ? devices->getDevItemByID(m_nDeviceID) : nullptr;
    return dev ? dev->Name : QString();
}

void vnChannelData::stopRemoteRecordSearch(devBase* dev, quint64 kind)
{
    if (!dev) {
        return;
    }
    // Kind 2 enters both blocks. Each handle is cleared right after its stop, so a later call
    // cannot pass on a handle whose search has ended.
    if (kind == kDaySearch || kind == kBothSearches) {
        dev->stopRecordSearch(m_pRecordDayID);
        m_pRecordDayID = nullptr;
    }
    if (kind == kMonthSearch || kind == kBothSearches) {
        dev->stopRecordSearch(m_pRecordMonID);
        m_pRecordMonID = nullptr;
    }
}

void vnChannelData::updateAlarmList(int alarmType, bool add)
{
    if (add) {
        m_alarmList.append(alarmType);
    } else {
        m_alarmList.removeOne(alarmType);
    }
}

void vnChannelData::setLocalPbChannelData(vnItemData* channel)
{
    if (!channel) {
        return;
    }
    m_nID = channel->m_nID;
    // Group and device ids are fields of channel nodes, so a node of another kind passes on just
    // its id and names. Live state such as preview status and alarms is not copied.
    if (auto* other = qobject_cast<vnChannelData*>(channel)) {
        m_nGroupID = other->m_nGroupID;
        m_nDeviceID = other->m_nDeviceID;
    }
    m_strGroupName = channel->m_strGroupName;
    m_strName = channel->m_strName;
    m_strDeviceName = channel->m_strDeviceName;
}

void vnChannelData::setPreviewStatus(int status, bool update)
{
    qDebug() << "setPreviewStatus:" << m_strName << "ch:" << m_nChannelNo << "status:" << status
             << "update:" << update << "node:" << static_cast<void*>(this);
    m_nPreviewStatus = status;
    // In device-login mode the change is announced by signal whatever update says, and the tree
    // row is left alone.
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        emit updateListItemIcon(int(m_nChannelNo));
        return;
    }
    if (update) {
        if (vnTreeModel* model = Model_ServiceLocator::getGroupModel()) {
            model->updateItemIcon(this);
        }
    }
}

// Example: a playing channel (2) that gets the offline event goes to 3 and starts the timer. If
// the online event follows within the delay, the status becomes 1, the timer stops and
// videoState(false) goes out; otherwise the timer fires and videoState(true) goes out.
void vnChannelData::syncStatusWithDevice(int event)
{
    // The old status is saved because the branches overwrite m_nPreviewStatus before they test
    // where the channel came from.
    const int s = m_nPreviewStatus;
    switch (event) {
    case kEventOnline:
        // A running preview keeps status 2; a repeated online report must not turn it into merely
        // online.
        if (s == kPreviewPlaying) {
            break;
        }
        m_nPreviewStatus = kPreviewOnline;
        // The status stays at 3 or 6 after the delay has run out, so a channel that returns late
        // also gets its videoState(false) here.
        if (s == kPreviewLostWhilePlaying || s == kPreviewAsleep) {
            m_alarmTimer.stop();
            emit videoState(false);
        }
        break;
    case kEventLoggedOut:
        m_nPreviewStatus = kPreviewOffline;
        m_alarmList.clear();
        break;
    case kEventOffline:
        // A repeated offline report while the stop of a lost preview is pending keeps the
        // pending stop: dropping to 0 would let the timer expire without stopping the window.
        if (s == kPreviewPlaying || s == kPreviewAlarmPlaying ||
            ((s == kPreviewLostWhilePlaying || s == kPreviewAsleep) && m_alarmTimer.isActive())) {
            m_nPreviewStatus = kPreviewLostWhilePlaying;
            // start() on a running timer would begin the delay anew, and repeated offline reports
            // could then put the stop off again and again.
            if (!m_alarmTimer.isActive()) {
                m_alarmTimer.start();
            }
        } else {
            m_nPreviewStatus = kPreviewOffline;
        }
        m_alarmList.clear();
        break;
    case kEventAsleep:
        m_nPreviewStatus = kPreviewAsleep;
        if (s == kPreviewPlaying && !m_alarmTimer.isActive()) {
            m_alarmTimer.start();
        }
        break;
    default:
        break;
    }
    if (Model_ServiceLocator::vn_nLoginType == 1) {
        emit updateListItemIcon(int(m_nChannelNo));
    }
}

void vnChannelData::synChnAndRecordStatus(int event, int recordState)
{
    // Asleep (3) counts as not online here, so a sleeping channel gets the offline picture on the
    // map and local-recording pages.
    m_bOnline = event == kEventOnline;
    m_nRecordState = m_bOnline ? recordState : 0;
}

// Tests the status afresh, because an event or the live view may have changed it while the timer
// ran.
void vnChannelData::onStopDelayElapsed()
{
    m_alarmTimer.stop();
    qDebug() << "timeout stop:" << "ch:" << m_strName;
    // Last: a video window may react by dropping this channel.
    if (m_nPreviewStatus == kPreviewLostWhilePlaying || m_nPreviewStatus == kPreviewAsleep) {
        emit videoState(true);
    }
}
