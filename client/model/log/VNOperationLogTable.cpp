/*
 * Writes, searches and deletes the rows of TOperationLog and turns their numbers into readable
 * text. A record becomes a bound insert statement that is either run at once or queued; a search
 * builds its condition from user, channels, kind and time span and hands it to VNLogQuery together
 * with readOperationRows, which makes the records for the receiver. Type and detail texts are not
 * stored but looked up again when rows are read. The lookup tables are indexed by kind and manner,
 * so their order has to follow the enums in VNOperationLog.
 */
#include "VNOperationLogTable.h"

#include <QSqlQuery>

#include <iterator>

#include "DataBaseWrap.h"
#include "Model_ServiceLocator.h"
#include "VNLogQuery.h"
#include "XmlLanguage.h"

namespace {

// readOperationRows takes the columns by position, so a change to this order has to be made there
// too. The text ends in WHERE because VNLogQuery::select adds the conditions.
const QString kOperationSelectHead =
    QStringLiteral("SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, UserName, "
                   "GroupName, ChannelName, DeviceName FROM TOperationLog WHERE ");

// One past the last manner, so 6: the width of a kOperationIds row.
constexpr int kMannerCount = VNOperationLog::MannerSet + 1;

// The type text id of each kind 1 to 12.
constexpr int kOperationTypeIds[] = {919, 738, 739, 740, 741, 689, 742, 216, 743, 744, 745, 654};

// The operation text of each kind by manner: a string id, 0 for the empty text, or one of
// the fixed group texts below.
constexpr int kGroupAdd = -1;
constexpr int kGroupDelete = -2;
constexpr int kGroupModify = -3;
// The row is the subtype minus 1 and the column is the manner. LogType 8 with Content 3 takes row
// 7, column 3, which is text 703; a new subtype needs its row at the matching place here and in
// kOperationTypeIds.
constexpr int kOperationIds[][kMannerCount] = {
    {690, 691, 692, 0, 0, 0},                           // OpDevice, followed by the device's name
    {kGroupAdd, kGroupDelete, kGroupModify, 0, 0, 0},  // OpGroup
    {699, 700, 701, 0, 0, 0},                           // OpChannel
    {707, 707, 707, 707, 707, 707},                     // OpDeviceParam, followed by the name
    {0, 0, 0, 696, 697, 0},                             // OpPreview
    {0, 0, 0, 0, 0, 698},                               // OpPtz
    {702, 702, 702, 702, 702, 702},                     // OpCameraParam
    {0, 0, 0, 703, 704, 0},                             // OpRemotePlayback
    {0, 0, 0, 705, 706, 0},                             // OpLocalPlayback
    {708, 708, 708, 708, 708, 708},                     // OpLogSearch
    {709, 709, 709, 709, 709, 709},                     // OpLogBackup
    {710, 711, 712, 0, 0, 0},                           // OpUserAccount
};

// The kinds whose text is the same whatever the manner, also for a manner above 5.
bool textIgnoresManner(int subtype)
{
    return subtype == VNOperationLog::OpDeviceParam || subtype == VNOperationLog::OpCameraParam ||
           subtype == VNOperationLog::OpLogSearch || subtype == VNOperationLog::OpLogBackup;
}

// Makes one record per row, in row order. The records have no QObject parent, so Qt does not free
// them and whoever ends up with the list has to. GroupDeviceID is not among the columns and stays
// -1.
QList<VNLogBaseClass*> readOperationRows(QSqlQuery& rows, vnDataBase*)
{
    // Used only for its text lookups, which need no state.
    VNOperationLogTable texts(nullptr);
    QList<VNLogBaseClass*> out;
    while (rows.next()) {
        auto* log = new VNOperationLog(nullptr);
        log->UserID = rows.value(1).toLongLong();
        log->GroupID = rows.value(2).toLongLong();
        log->GroupChannelID = rows.value(3).toLongLong();
        log->HappenTime = rows.value(4).toString();
        log->LogType = quint8(rows.value(5).toUInt());
        log->Content = rows.value(6).toUInt();
        log->Comment = rows.value(7).toString();
        const auto kind = VNOperationLog::OperationSubType(log->LogType);
        log->TypeText = texts.getOperationType(kind);
        log->UserName = rows.value(8).toString();
        log->GroupName = rows.value(9).toString();
        log->ChannelName = rows.value(10).toString();
        log->DeviceName = rows.value(11).toString();
        // A LogType or Content outside the tables gives an empty operation text, so the detail is
        // then just the user name and the colon.
        log->DetailText =
            log->UserName + QStringLiteral(": ") +
            texts.getOperationString(kind, VNOperationLog::OperationManner(log->Content), log->DeviceName);
        out << log;
    }
    return out;
}

}  // namespace

VNOperationLogTable::VNOperationLogTable(QObject* parent) : QObject(parent) {}

bool VNOperationLogTable::addOperationLog(const VNOperationLog& log, VNLogBaseClass::LogLevel level)
{
    Q_UNUSED(level);
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    // Both conditions are tested before the statement is built, so a refused record costs no work
    // and leaves no trace.
    if (Model_ServiceLocator::vn_nLoginType != 0 || wrap == nullptr) {
        return false;
    }
    const SqlStatement statement = insertStatement(log);
    if (log.LogType == VNOperationLog::OpLogSearch) {
        return wrap->sendSqlexec(statement.sql, statement.values, nullptr);
    }
    // The true that follows says only that the insert was queued; a later failure of the batch
    // does not reach the caller.
    wrap->postlogSqlexec({statement});
    return true;
}

SqlStatement VNOperationLogTable::insertStatement(const VNOperationLog& log)
{
    // Eleven columns, eleven placeholders and eleven values, matched by position, so all three
    // have to change together. Content is bound as decimal text, and readOperationRows turns it
    // back into a number.
    return SqlStatement{
        QStringLiteral("INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
                       "Comment, UserName, GroupName, ChannelName, DeviceName)VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {log.UserID, log.GroupID, log.GroupChannelID, log.HappenTime, int(log.LogType), QString::number(log.Content),
         log.Comment, log.UserName, log.GroupName, log.ChannelName, log.DeviceName}};
}

QString VNOperationLogTable::getOperationType(VNOperationLog::OperationSubType subtype)
{
    // Kinds start at 1, so OpDevice is index 0 and OpUserAccount index 11. A LogType of 0 gives -1
    // and OpAll gives 12; both are outside the table and return the empty text.
    const int index = int(subtype) - VNOperationLog::OpDevice;
    if (index < 0 || index >= int(std::size(kOperationTypeIds))) {
        return QString();
    }
    return LoadStringFromID(kOperationTypeIds[index]);
}

// Finds the text by kind and manner and adds the name for the two kinds that carry one. For
// OpDevice with MannerAdd that is row 0, column 0: text 690 followed by the name.
QString VNOperationLogTable::getOperationString(VNOperationLog::OperationSubType subtype,
                                                VNOperationLog::OperationManner manner, QString name)
{
    const int index = int(subtype) - VNOperationLog::OpDevice;
    if (index < 0 || index >= int(std::size(kOperationIds))) {
        return QString();
    }
    int column = int(manner);
    if (column < 0 || column >= kMannerCount) {
        if (!textIgnoresManner(subtype)) {
            return QString();
        }
        // The rows of these kinds hold one id in all six columns, so column 0 stands for a manner
        // outside the range; OpDeviceParam with manner 9 still gives 707.
        column = 0;
    }
    // The value 0 and the negative markers are not string ids and have to be dealt with before
    // LoadStringFromID.
    switch (kOperationIds[index][column]) {
    case 0:
        return QString();
    case kGroupAdd:
        return QStringLiteral("Add group");
    case kGroupDelete:
        return QStringLiteral("Delete group");
    case kGroupModify:
        return QStringLiteral("Modify group");
    default:
        break;
    }
    const QString text = LoadStringFromID(kOperationIds[index][column]);
    const bool named = subtype == VNOperationLog::OpDevice || subtype == VNOperationLog::OpDeviceParam;
    return named ? text + name : text;
}

VNLogBaseClass::LogLevel VNOperationLogTable::judgeLogLevelFromParams(QList<vnChannelData*> channels,
                                                                      VNOperationLog::OperationSubType subtype)
{
    if (channels.isEmpty() || subtype == VNOperationLog::OpDevice || subtype == VNOperationLog::OpGroup) {
        return VNLogBaseClass::LevelUser;
    }
    return VNLogBaseClass::LevelGroupChannel;
}

int VNOperationLogTable::judgeQueryTypeFromParams(VNUser* user)
{
    return user == nullptr ? 1 : 2;
}

SqlStatement VNOperationLogTable::constructQueryString(VNUser* user, QList<vnChannelData*> channels,
                                                       VNOperationLog::OperationSubType subtype, QDateTime start,
                                                       QDateTime end)
{
    // Device and group searches get an empty place condition, so channels passed with them do not
    // narrow the result.
    const SqlStatement place = judgeLogLevelFromParams(channels, subtype) == VNLogBaseClass::LevelGroupChannel
                                   ? getGrpChStr(channels, subtype)
                                   : SqlStatement{};
    return VNLogQuery::select(kOperationSelectHead, user, place, int(subtype), start, end);
}

SqlStatement VNOperationLogTable::constructQueryString(VNUser* user, QList<vnChannelData*> channels, QDateTime start,
                                                       QDateTime end)
{
    // The -1 stands in the subtype's place for a search over all kinds. An empty channel list is
    // passed on as it is and left to placeCondition.
    return VNLogQuery::select(kOperationSelectHead, user, getGrpChStr(channels, VNOperationLog::OpAll), -1, start, end);
}

SqlStatement VNOperationLogTable::getGrpChStr(QList<vnChannelData*> channels, VNOperationLog::OperationSubType subtype)
{
    if (subtype == VNOperationLog::OpAll) {
        return VNLogQuery::placeCondition(channels, true, true);
    }
    // Exactly one of the two flags is set for a single kind: the last for OpDeviceParam, the
    // middle for the others. OpAll sets both.
    const bool group = subtype == VNOperationLog::OpDeviceParam;
    return VNLogQuery::placeCondition(channels, !group, group);
}

void VNOperationLogTable::getOperationLogs(VNUser* user, QList<vnChannelData*> channels,
                                           VNOperationLog::OperationSubType subtype, QDateTime start, QDateTime end,
                                           QObject* receiver)
{
    // OpAll is a search key that no entry is meant to carry, so it must not reach the overload
    // that filters by subtype.
    const SqlStatement statement = subtype == VNOperationLog::OpAll
                                       ? constructQueryString(user, channels, start, end)
                                       : constructQueryString(user, channels, subtype, start, end);
    VNLogQuery::post(statement, readOperationRows, receiver);
}

SqlStatement VNOperationLogTable::constructQueryString(QDateTime time)
{
    return VNLogQuery::deleteUpTo(QStringLiteral("TOperationLog"), time);
}

void VNOperationLogTable::deleteOperationLogsByTime(QDateTime time)
{
    // Only queued, so the rows may still be there when this returns.
    VNLogQuery::queue(constructQueryString(time));
}
