/*
 * Each static call builds one log record from the object concerned, the current user and the
 * clock, then passes it to the table of its kind. Operation calls go through deviceOperation,
 * groupOperation or channelOperation, which share fillOperationOfUser and writeOperation; system
 * calls go through systemEntry. These paths record nothing unless the login type is 0, whereas the
 * alarm functions leave that test to their callers. getLogs runs the other way: it turns an index
 * on the log page into a subtype and starts a search whose records reach the receiver later.
 */
#include "VNLog.h"

#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNAlarmLogTable.h"
#include "VNLogTypeInfo.h"
#include "VNOperationLog.h"
#include "VNOperationLogTable.h"
#include "VNSystemLog.h"
#include "VNSystemLogTable.h"
#include "VNUser.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>

namespace {

// The time searches compare log times as text, so entries must be written in the same form as
// VNLogQuery::timeText; changing one without the other would make ranges miss rows.
const QString kLogTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// IDs of the language texts that accountEntry puts in front of the user name.
constexpr int kAccountAddedTextId = 710;
constexpr int kAccountDeletedTextId = 711;
constexpr int kAccountModifiedTextId = 712;

// Alarm-handling kinds 0..14 to the log subtype; 0 where the kind has none.
constexpr int kAlarmSubtypeOfKind[] = {
    VNAlarmLog::AlarmMotion, VNAlarmLog::AlarmIO,  VNAlarmLog::AlarmVideoLoss, 0, 0,
    VNAlarmLog::AlarmPID,    VNAlarmLog::AlarmLCD, VNAlarmLog::AlarmSOD,       VNAlarmLog::AlarmPIR,
    VNAlarmLog::AlarmVideoLoss, VNAlarmLog::AlarmPD, VNAlarmLog::AlarmFD,      VNAlarmLog::AlarmCC,
    VNAlarmLog::AlarmKind13, VNAlarmLog::AlarmKind14,
};

// The current local time as a log time. Reading the local time zone costs a file system
// look-up each time, so the text is made once per second of the clock.
QString nowText()
{
    // Each thread keeps its own second and text, so no lock is needed. The start value -1 matches
    // no present-day clock second, which forces the first call to build the text.
    thread_local qint64 s_second = -1;
    thread_local QString s_text;
    // Whole seconds are enough because the text has no milliseconds: 5000 ms and 5999 ms both give
    // second 5 and share one text, and 6000 ms builds the next.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != s_second) {
        s_second = second;
        s_text = QDateTime::fromSecsSinceEpoch(second).toString(kLogTimeFormat);
    }
    return s_text;
}

// Gate of the operation and system entries: only login type 0 records them.
bool accountLogin()
{
    return Model_ServiceLocator::vn_nLoginType == 0;
}

// Gives -1 when nobody is logged in, so a record can still be filled; the alarm functions rely on
// this as they don't test for a user.
qint64 currentUserId()
{
    const VNUser* user = Model_ServiceLocator::getCurUser();
    return user != nullptr ? user->m_nID : -1;
}

QString currentUserName()
{
    const VNUser* user = Model_ServiceLocator::getCurUser();
    return user != nullptr ? user->m_strName : QString();
}

// The name is taken from the tree as it stands now. A missing tree or a group no longer in it
// gives an empty name, so an entry that needs the name has to be made before its group is removed.
QString groupNameInTree(quint64 groupId)
{
    const vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnGroupData* group = tree != nullptr ? tree->getGroupByGrpID(groupId) : nullptr;
    return group != nullptr ? group->itemName() : QString();
}

// Fills what every operation entry shares: who, when, what was acted on (LogType) and how
// (Content). Adding a group, for instance, stores OpGroup as the type and MannerAdd as the
// content. LogType is narrowed to 8 bits, so subtypes must stay within 0 to 255.
void fillOperationOfUser(VNOperationLog& log, VNOperationLog::OperationSubType subtype,
                         VNOperationLog::OperationManner manner)
{
    log.UserID = currentUserId();
    log.UserName = currentUserName();
    log.HappenTime = nowText();
    log.LogType = quint8(subtype);
    log.Content = quint32(manner);
}

// The table object is only needed for the call, so it lives on the stack without a parent. The
// level is passed beside the record because the record itself isn't given one here.
void writeOperation(const VNOperationLog& log, VNLogBaseClass::LogLevel level)
{
    VNOperationLogTable table(nullptr);
    table.addOperationLog(log, level);
}

// The entry names the device by its text and its group by ID and name; the device's own ID is not
// filled in. The device is read during the call, so a deletion must be logged while the object
// still exists.
void deviceOperation(DeviceIteminfo* device, VNOperationLog::OperationSubType subtype,
                     VNOperationLog::OperationManner manner)
{
    if (!accountLogin() || device == nullptr) {
        return;
    }
    VNOperationLog log;
    fillOperationOfUser(log, subtype, manner);
    log.DeviceName = device->Name;
    log.GroupID = qint64(device->GroupID);
    log.GroupName = groupNameInTree(device->GroupID);
    writeOperation(log, VNLogBaseClass::LevelUser);
}

// Takes the name from the group itself, not from the tree, so a group already taken out of the
// tree still logs its name as long as the object lives.
void groupOperation(vnGroupData* group, VNOperationLog::OperationManner manner)
{
    if (!accountLogin() || group == nullptr) {
        return;
    }
    VNOperationLog log;
    fillOperationOfUser(log, VNOperationLog::OpGroup, manner);
    log.GroupID = qint64(group->m_nID);
    log.GroupName = group->itemName();
    writeOperation(log, VNLogBaseClass::LevelGroup);
}

// Shared by channelOperation, which writes the record at once, and ptzCtrStatement, which only
// makes a statement of it. It dereferences channel unchecked; both callers test for null first.
void fillChannelOperation(VNOperationLog& log, vnChannelData* channel, VNOperationLog::OperationSubType subtype,
                          VNOperationLog::OperationManner manner)
{
    fillOperationOfUser(log, subtype, manner);
    log.GroupID = qint64(channel->m_nGroupID);
    log.GroupName = groupNameInTree(channel->m_nGroupID);
    log.GroupDeviceID = qint64(channel->m_nDeviceID);
    log.GroupChannelID = qint64(channel->m_nID);
    log.ChannelName = channel->itemName();
}

void channelOperation(vnChannelData* channel, VNOperationLog::OperationSubType subtype,
                      VNOperationLog::OperationManner manner)
{
    if (!accountLogin() || channel == nullptr) {
        return;
    }
    VNOperationLog log;
    fillChannelOperation(log, channel, subtype, manner);
    writeOperation(log, VNLogBaseClass::LevelGroupChannel);
}

// Content repeats the subtype, as a system entry has no separate manner. The comment stays empty
// except for account entries, which carry their text there.
void systemEntry(VNSystemLog::SystemSubType subtype, const QString& comment = QString())
{
    if (!accountLogin()) {
        return;
    }
    VNSystemLog log;
    log.UserID = currentUserId();
    log.HappenTime = nowText();
    log.LogType = quint8(subtype);
    log.Content = quint32(subtype);
    log.Comment = comment;
    VNSystemLogTable table(nullptr);
    table.addSystemLog(log);
}

// All three account changes share one subtype and differ only in the text: adding "guest" stores
// text 710 followed by ": guest".
void accountEntry(int actionTextId, const QString& userName)
{
    systemEntry(VNSystemLog::SysUserAccount, LoadStringFromID(actionTextId) + QStringLiteral(": ") + userName);
}

// Guard of the process's facade: not yet made, alive, destroyed at exit.
enum class FacadeState { Unmade, Alive, Destroyed };
// Guards the two variables below, which change together: s_facade is non-null exactly while the
// state is Alive.
QMutex s_facadeMutex;
FacadeState s_facadeState = FacadeState::Unmade;
VNLog* s_facade = nullptr;

// Runs at process exit. Setting Destroyed rather than Unmade keeps a late instance() call from
// making a second facade that nothing would delete.
void destroyFacade()
{
    QMutexLocker lock(&s_facadeMutex);
    delete s_facade;
    s_facade = nullptr;
    s_facadeState = FacadeState::Destroyed;
}

}  // namespace

VNLog::VNLog(QObject* parent) : QObject(parent) {}

// Creation happens under the lock, so two threads asking first can't both make a facade. The exit
// handler is registered in the same step and therefore only once. After it has run, callers get
// null and must test for it.
VNLog* VNLog::instance()
{
    QMutexLocker lock(&s_facadeMutex);
    if (s_facadeState == FacadeState::Unmade) {
        s_facade = new VNLog(nullptr);
        s_facadeState = FacadeState::Alive;
        std::atexit(destroyFacade);
    }
    return s_facade;
}

SqlStatement VNLog::chAlarm(int alarmType, vnChannelData* channel, QDateTime time)
{
    const int kinds = int(sizeof(kAlarmSubtypeOfKind) / sizeof(kAlarmSubtypeOfKind[0]));
    // The range test comes before the table look-up because the kind is a plain number from the
    // caller. Kinds 3 and 4 hold 0 and give an empty statement, as do -1 and 15, which lie outside
    // the table.
    if (channel == nullptr || alarmType < 0 || alarmType >= kinds || kAlarmSubtypeOfKind[alarmType] == 0) {
        return SqlStatement();
    }
    // Two kinds may share a subtype: 2 and 9 both become AlarmVideoLoss and can't be told apart in
    // the log.
    const int subtype = kAlarmSubtypeOfKind[alarmType];
    VNAlarmLog log;
    log.UserID = currentUserId();
    log.GroupID = qint64(channel->m_nGroupID);
    log.GroupDeviceID = qint64(channel->m_nDeviceID);
    log.GroupChannelID = qint64(channel->m_nID);
    log.HappenTime = time.toString(kLogTimeFormat);
    log.LogType = quint8(subtype);
    log.Content = quint32(subtype);
    log.Level = VNLogBaseClass::LevelGroupChannel;
    return VNAlarmLogTable::getAddStr(log);
}

// The level is a plain number that selects the INSERT template in getAddStr, so an unknown one
// such as 3 yields an empty statement. Content is given separately here, unlike in chAlarm, where
// it repeats the subtype.
SqlStatement VNLog::devAlarm(DeviceIteminfo* device, int subtype, int level, QDateTime time, int content)
{
    if (device == nullptr) {
        return SqlStatement();
    }
    VNAlarmLog log;
    log.UserID = currentUserId();
    log.GroupID = qint64(device->GroupID);
    log.GroupDeviceID = qint64(device->ID);
    log.HappenTime = time.toString(kLogTimeFormat);
    log.LogType = quint8(subtype);
    log.Content = quint32(content);
    log.Level = VNLogBaseClass::LogLevel(level);
    return VNAlarmLogTable::getAddStr(log);
}

// Unlike chAlarm and devAlarm this queues the record itself, at once and outside the log batch. It
// is written at group level, with no device ID filled in; the text goes into the comment.
void VNLog::addAlarmLog_dev(DeviceIteminfo* device, VNAlarmLog::AlarmSubType subtype, QDateTime time, QString text)
{
    if (device == nullptr) {
        return;
    }
    VNAlarmLog log;
    log.UserID = currentUserId();
    log.GroupID = qint64(device->GroupID);
    log.HappenTime = time.toString(kLogTimeFormat);
    log.LogType = quint8(subtype);
    log.Content = quint32(subtype);
    log.Comment = text;
    log.Level = VNLogBaseClass::LevelGroup;
    VNAlarmLogTable table(nullptr);
    table.addAlarmLog(log);
}

void VNLog::AddDeviceOperation(DeviceIteminfo* device)
{
    deviceOperation(device, VNOperationLog::OpDevice, VNOperationLog::MannerAdd);
}

void VNLog::ModifyDeviceOperation(DeviceIteminfo* device)
{
    deviceOperation(device, VNOperationLog::OpDevice, VNOperationLog::MannerModify);
}

void VNLog::DelDeviceOperation(DeviceIteminfo* device)
{
    deviceOperation(device, VNOperationLog::OpDevice, VNOperationLog::MannerDelete);
}

void VNLog::SetDeviceParameter(DeviceIteminfo* device)
{
    deviceOperation(device, VNOperationLog::OpDeviceParam, VNOperationLog::MannerSet);
}

void VNLog::AddGroupOperation(vnGroupData* group)
{
    groupOperation(group, VNOperationLog::MannerAdd);
}

void VNLog::ModifyGroupOperation(vnGroupData* group)
{
    groupOperation(group, VNOperationLog::MannerModify);
}

void VNLog::DelGroupOperation(vnGroupData* group)
{
    groupOperation(group, VNOperationLog::MannerDelete);
}

void VNLog::AddGroupChannelOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpChannel, VNOperationLog::MannerAdd);
}

void VNLog::ModifyGroupChannelOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpChannel, VNOperationLog::MannerModify);
}

void VNLog::DelGroupChannelOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpChannel, VNOperationLog::MannerDelete);
}

void VNLog::StartNetworkPreviewOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpPreview, VNOperationLog::MannerStart);
}

void VNLog::StopNetworkPreviewOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpPreview, VNOperationLog::MannerStop);
}

void VNLog::PtzCtr(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpPtz, VNOperationLog::MannerSet);
}

// User, names and time are fixed here, so an entry queued later still carries the moment of the
// PTZ action. Call it on the GUI thread and pass only the finished statement to another one.
SqlStatement VNLog::ptzCtrStatement(vnChannelData* channel)
{
    if (!accountLogin() || channel == nullptr) {
        return {};
    }
    VNOperationLog log;
    fillChannelOperation(log, channel, VNOperationLog::OpPtz, VNOperationLog::MannerSet);
    return VNOperationLogTable::insertStatement(log);
}

// Joins the worker's log batch, as addOperationLog does for every kind but the log search.
void VNLog::queueOperation(const SqlStatement& statement)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    // The login type is tested again because time may have passed since the statement was made;
    // one built under an account login is dropped if the type has changed by now. The empty
    // statement that ptzCtrStatement returns for "nothing to record" ends here too.
    if (statement.sql.isEmpty() || Model_ServiceLocator::vn_nLoginType != 0 || wrap == nullptr) {
        return;
    }
    wrap->postlogSqlexec({statement});
}

void VNLog::SetCameraParameter(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpCameraParam, VNOperationLog::MannerSet);
}

void VNLog::StartRemotePlaybackOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpRemotePlayback, VNOperationLog::MannerStart);
}

void VNLog::StopRemotePlaybackOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpRemotePlayback, VNOperationLog::MannerStop);
}

void VNLog::StartLocalPlaybackOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpLocalPlayback, VNOperationLog::MannerStart);
}

void VNLog::StopLocalPlaybackOperation(vnChannelData* channel)
{
    channelOperation(channel, VNOperationLog::OpLocalPlayback, VNOperationLog::MannerStop);
}

void VNLog::UserLogin()
{
    systemEntry(VNSystemLog::SysLogin);
}

void VNLog::UserLogoff()
{
    systemEntry(VNSystemLog::SysLogoff);
}

void VNLog::Lock()
{
    systemEntry(VNSystemLog::SysLock);
}

void VNLog::Unlock()
{
    systemEntry(VNSystemLog::SysUnlock);
}

void VNLog::LogSearchOperation()
{
    systemEntry(VNSystemLog::SysLogSearch);
}

void VNLog::LogBackupOperation()
{
    systemEntry(VNSystemLog::SysLogBackup);
}

void VNLog::AddUserAccountOperation(QString userName)
{
    accountEntry(kAccountAddedTextId, userName);
}

void VNLog::ModifyUserAccountOperation(QString userName)
{
    accountEntry(kAccountModifiedTextId, userName);
}

void VNLog::DelUserAccountOperation(QString userName)
{
    accountEntry(kAccountDeletedTextId, userName);
}

// The order must stay that of the type list, since getLogs takes a position in this result and
// looks up the subtype at the same position.
QStringList VNLog::getLogSubTypeList(int kind)
{
    QStringList texts;
    const QList<VNLogTypeInfo::Entry>* list = VNLogTypeInfo::getInstance()->list(kind);
    if (list != nullptr) {
        for (const VNLogTypeInfo::Entry& entry : *list) {
            texts.append(entry.second);
        }
    }
    return texts;
}

bool VNLog::getLogs(VNUser* user, QList<vnChannelData*> channels, int typeIndex, QDateTime start, QDateTime end,
                    int kind, QObject* receiver)
{
    const QList<VNLogTypeInfo::Entry>* list = VNLogTypeInfo::getInstance()->list(kind);
    // This check also covers an unknown kind, which has no list. An empty list refuses every
    // index, as even 0 is not below its size.
    if (list == nullptr || typeIndex < 0 || typeIndex >= list->size() || receiver == nullptr) {
        return false;
    }
    // Without an account filter the current user's rights decide which rows match.
    if (user == nullptr && Model_ServiceLocator::getCurUser() == nullptr) {
        return false;
    }
    // From the position on the page to the stored number: index 2 means the third entry of the
    // list, whatever subtype that entry holds.
    const int subtype = list->at(typeIndex).first;
    switch (kind) {
    case VNLogTypeInfo::KindAlarm: {
        VNAlarmLogTable table(nullptr);
        table.getAlarmLogs(user, channels, VNAlarmLog::AlarmSubType(subtype), start, end, receiver);
        break;
    }
    case VNLogTypeInfo::KindOperation: {
        VNOperationLogTable table(nullptr);
        table.getOperationLogs(user, channels, VNOperationLog::OperationSubType(subtype), start, end, receiver);
        break;
    }
    // Unknown kinds were refused above with the missing list, so what arrives here is a system
    // search. System entries belong to no channel, and the channel list is ignored.
    default: {
        VNSystemLogTable table(nullptr);
        table.getSystemLogs(user, VNSystemLog::SystemSubType(subtype), start, end, receiver);
        break;
    }
    }
    return true;
}
