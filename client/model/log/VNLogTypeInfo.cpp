/*
 * Builds three lists of log subtypes with their display texts, one each for alarms, operations and
 * system entries. The constructor walks the constant tables in order and looks up the text of each
 * row, so table order is list order and the row with kAllKindsTextId has to stay first. After that
 * the lists are only read, through getInstance and the accessors.
 */
#include "VNLogTypeInfo.h"

#include "VNAlarmLog.h"
#include "VNAppSettings.h"
#include "VNOperationLog.h"
#include "VNSystemLog.h"
#include "XmlLanguage.h"

namespace {

constexpr int kAllKindsTextId = 729;

struct TypeText {
    int subtype;
    int textId;
};

constexpr TypeText kAlarmTypes[] = {
    {VNAlarmLog::AlarmAll, kAllKindsTextId}, {VNAlarmLog::AlarmMotion, 731}, {VNAlarmLog::AlarmVideoLoss, 732},
    {VNAlarmLog::AlarmIO, 733},  {VNAlarmLog::AlarmKind14, 257}, {VNAlarmLog::AlarmPID, 186},
    {VNAlarmLog::AlarmLCD, 120}, {VNAlarmLog::AlarmSOD, 250},    {VNAlarmLog::AlarmPIR, 734},
    {VNAlarmLog::AlarmPD, 179},  {VNAlarmLog::AlarmFD, 83},      {VNAlarmLog::AlarmCC, 688},
    {VNAlarmLog::AlarmDisk, 1243},
};
// Appended after kAlarmTypes, so these rows end the alarm list and the all-kinds row keeps
// position 0.
constexpr TypeText kJsonAlarmTypes[] = {
    {VNAlarmLog::AlarmJson8, 1251},
    {VNAlarmLog::AlarmJson9, 1252},
    {VNAlarmLog::AlarmJsonOther, 1254},
    {VNAlarmLog::AlarmJsonOp19, 1253},
};
constexpr TypeText kOperationTypes[] = {
    {VNOperationLog::OpAll, kAllKindsTextId}, {VNOperationLog::OpDevice, 919},
    {VNOperationLog::OpGroup, 738},           {VNOperationLog::OpChannel, 739},
    {VNOperationLog::OpDeviceParam, 740},     {VNOperationLog::OpPreview, 741},
    {VNOperationLog::OpPtz, 689},             {VNOperationLog::OpCameraParam, 742},
    {VNOperationLog::OpRemotePlayback, 216},  {VNOperationLog::OpLocalPlayback, 743},
};
constexpr TypeText kSystemTypes[] = {
    {VNSystemLog::SysAll, kAllKindsTextId}, {VNSystemLog::SysLogin, 713},     {VNSystemLog::SysLogoff, 714},
    {VNSystemLog::SysLock, 715},            {VNSystemLog::SysUnlock, 935},    {VNSystemLog::SysLogSearch, 744},
    {VNSystemLog::SysLogBackup, 745},       {VNSystemLog::SysUserAccount, 654},
};

// N is deduced from the array, so a row added to a table is picked up without a count to update.
template <size_t N>
void appendTypes(QList<VNLogTypeInfo::Entry>& list, const TypeText (&types)[N])
{
    for (const TypeText& type : types) {
        list.append(qMakePair(type.subtype, LoadStringFromID(type.textId)));
    }
}

}  // namespace

VNLogTypeInfo* VNLogTypeInfo::getInstance()
{
    // The flag is read once, on the first call; changing the setting later leaves the lists as
    // they are. The object is not deleted here, so pointers got from list stay usable.
    static VNLogTypeInfo* s_info = new VNLogTypeInfo(VNAppSettings::instance()->m_bEditionExtras);
    return s_info;
}

VNLogTypeInfo::VNLogTypeInfo(bool editionExtras, QObject* parent) : QObject(parent)
{
    appendTypes(m_alarm, kAlarmTypes);
    if (editionExtras) {
        appendTypes(m_alarm, kJsonAlarmTypes);
    }
    appendTypes(m_operation, kOperationTypes);
    appendTypes(m_system, kSystemTypes);
}

const QList<VNLogTypeInfo::Entry>* VNLogTypeInfo::list(int kind) const
{
    switch (kind) {
    case KindAlarm:
        return &m_alarm;
    case KindOperation:
        return &m_operation;
    case KindSystem:
        return &m_system;
    default:
        return nullptr;
    }
}
