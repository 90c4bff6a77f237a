/*
 * Writes, searches and deletes the rows of TSystemLog and turns their kind numbers into interface
 * texts. New entries go to the database wrapper's log batch, while searches and deletions go
 * through VNLogQuery. A search hands over readSystemRows with its statement; that function turns
 * the result rows into records and completes them with user names and texts.
 */
#include "VNSystemLogTable.h"

#include <QHash>
#include <QSqlQuery>

#include "DataBaseWrap.h"
#include "Model_ServiceLocator.h"
#include "VNAlarmLogTable.h"
#include "VNLogQuery.h"
#include "XmlLanguage.h"

#include <iterator>

namespace {

// readSystemRows reads these columns by position, from 1 for UserID to 5 for Comment, so a change
// of order here must be made there too.
const QString kSystemSelectHead =
    QStringLiteral("SELECT ID, UserID, HappenTime, LogType, Content, Comment FROM TSystemLog WHERE ");

// Type and detail text ids of the kinds 1 to 7; 0 stands for the empty text.
constexpr int kSystemTypeIds[] = {713, 714, 715, 935, 744, 745, 654};
// Must stay as long as kSystemTypeIds, because systemKindIndex checks its index against that table
// alone.
constexpr int kSystemDetailIds[] = {973, 716, 715, 935, 708, 709, 0};
constexpr int kUnknownTypeId = 713;

// Kind 1 gives index 0 and kind 7 index 6; 0, SysAll (8) and anything higher give -1.
int systemKindIndex(VNSystemLog::SystemSubType subtype)
{
    const int index = int(subtype) - VNSystemLog::SysLogin;
    return index >= 0 && index < int(std::size(kSystemTypeIds)) ? index : -1;
}

// Copies all rows first and resolves names in a second pass. The records have no parent, so their
// ownership goes with the returned list, which keeps the row order.
QList<VNLogBaseClass*> readSystemRows(QSqlQuery& rows, vnDataBase* db)
{
    VNSystemLogTable texts(nullptr);
    QList<VNSystemLog*> records;
    while (rows.next()) {
        auto* log = new VNSystemLog(nullptr);
        log->UserID = rows.value(1).toLongLong();
        log->HappenTime = rows.value(2).toString();
        log->LogType = quint8(rows.value(3).toUInt());
        log->Content = rows.value(4).toUInt();
        log->TypeText = texts.getSystemLogType(VNSystemLog::SystemSubType(log->LogType));
        log->Comment = rows.value(5).toString();
        records << log;
    }
    // The lookups run only now: they use the connection the rows above came from.
    QHash<qint64, QString> names;
    QList<VNLogBaseClass*> out;
    for (VNSystemLog* log : records) {
        // Each user ID is looked up once per result; an empty name is remembered as well.
        auto it = names.constFind(log->UserID);
        if (it == names.constEnd()) {
            it = names.insert(log->UserID, VNAlarmLogTable::getNameByID(db, QStringLiteral("TUser"), log->UserID));
        }
        log->UserName = *it;
        // A stored comment wins over the built text, which is the user name, a colon and the
        // kind's detail text.
        log->DetailText = !log->Comment.isEmpty()
                              ? log->Comment
                              : log->UserName + QStringLiteral(": ") +
                                    texts.getSystemLogString(VNSystemLog::SystemSubType(log->LogType));
        out << log;
    }
    return out;
}

}  // namespace

VNSystemLogTable::VNSystemLogTable(QObject* parent) : QObject(parent) {}

// A missing wrapper drops the record without telling the caller.
void VNSystemLogTable::addSystemLog(const VNSystemLog& log)
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (Model_ServiceLocator::vn_nLoginType != 0 || wrap == nullptr) {
        return;
    }
    wrap->postlogSqlexec(
        {{QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)VALUES(?, ?, ?, ?, ?)"),
          {log.UserID, log.HappenTime, int(log.LogType), QString::number(log.Content), log.Comment}}});
}

// A number outside 1 to 7 still gets a type text, the one of id 713, whereas getSystemLogString
// gives such a number an empty text.
QString VNSystemLogTable::getSystemLogType(VNSystemLog::SystemSubType subtype)
{
    const int index = systemKindIndex(subtype);
    return LoadStringFromID(index < 0 ? kUnknownTypeId : kSystemTypeIds[index]);
}

QString VNSystemLogTable::getSystemLogString(VNSystemLog::SystemSubType subtype)
{
    const int index = systemKindIndex(subtype);
    return index < 0 || kSystemDetailIds[index] == 0 ? QString() : LoadStringFromID(kSystemDetailIds[index]);
}

int VNSystemLogTable::judgeQueryTypeFromParams(const VNUser* user)
{
    return user == nullptr ? 1 : 2;
}

SqlStatement VNSystemLogTable::constructQueryString(const VNUser* user, VNSystemLog::SystemSubType subtype,
                                                    QDateTime start, QDateTime end)
{
    return VNLogQuery::select(kSystemSelectHead, user, {}, int(subtype), start, end);
}

SqlStatement VNSystemLogTable::constructQueryString(const VNUser* user, QDateTime start, QDateTime end)
{
    // The -1 takes the place of a kind, so rows of every kind match.
    return VNLogQuery::select(kSystemSelectHead, user, {}, -1, start, end);
}

void VNSystemLogTable::getSystemLogs(const VNUser* user, VNSystemLog::SystemSubType subtype, QDateTime start,
                                     QDateTime end, QObject* receiver)
{
    // SysAll needs the overload without a kind, since no entry is meant to be stored with LogType
    // 8.
    const SqlStatement statement = subtype == VNSystemLog::SysAll ? constructQueryString(user, start, end)
                                                                  : constructQueryString(user, subtype, start, end);
    VNLogQuery::post(statement, readSystemRows, receiver);
}

// The overload with a time alone builds the deletion, not a search.
SqlStatement VNSystemLogTable::constructQueryString(QDateTime time)
{
    return VNLogQuery::deleteUpTo(QStringLiteral("TSystemLog"), time);
}

void VNSystemLogTable::deleteSystemLogsByTime(QDateTime time)
{
    VNLogQuery::queue(constructQueryString(time));
}
