/*
 * Builds the statements that insert, search and delete alarm entries, keeping the values apart
 * from the SQL text, and passes them on through VNLogQuery or DataBaseWrap. A search runs from
 * getAlarmLogs through constructQueryString and getGrpChStr to VNLogQuery::post, which is given
 * readAlarmRows to turn the result rows into records with their display texts and names. The
 * object itself holds no state between calls; the name cache lives for one search.
 */
#include "VNAlarmLogTable.h"

#include <QDebug>
#include <QHash>
#include <QSqlQuery>

#include "DataBaseWrap.h"
#include "VNLogQuery.h"
#include "XmlLanguage.h"

namespace {

// readAlarmRows reads these columns by position, so a change of order here has to be made there
// too. GroupDeviceID is not selected and stays 0 in records read back. The text ends in WHERE, so
// a condition has to follow.
const QString kAlarmSelectHead = QStringLiteral(
    "SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment FROM TAlarmLog WHERE ");

// Type and detail text ids by kind; 0 stands for the empty text.
struct AlarmKindTexts {
    int subtype;
    int typeId;
    int detailId;
};
// A kind without an entry, such as AlarmKind13, gets empty texts. AlarmDisk has a type text but no
// detail text, so its detail comes from the entry's comment alone.
constexpr AlarmKindTexts kAlarmKindTexts[] = {
    {VNAlarmLog::AlarmMotion, 731, 685},      {VNAlarmLog::AlarmVideoLoss, 732, 686},
    {VNAlarmLog::AlarmIO, 733, 687},          {VNAlarmLog::AlarmKind14, 257, 257},
    {VNAlarmLog::AlarmPID, 186, 186},         {VNAlarmLog::AlarmLCD, 120, 120},
    {VNAlarmLog::AlarmSOD, 250, 250},         {VNAlarmLog::AlarmPIR, 734, 734},
    {VNAlarmLog::AlarmPD, 179, 179},          {VNAlarmLog::AlarmFD, 83, 83},
    {VNAlarmLog::AlarmCC, 688, 688},          {VNAlarmLog::AlarmDisk, 1243, 0},
    {VNAlarmLog::AlarmJson8, 1251, 1251},     {VNAlarmLog::AlarmJson9, 1252, 1252},
    {VNAlarmLog::AlarmJsonOther, 1254, 1254}, {VNAlarmLog::AlarmJsonOp19, 1253, 1253},
};

const AlarmKindTexts* kindTextsOf(int subtype)
{
    for (const AlarmKindTexts& k : kAlarmKindTexts) {
        if (k.subtype == subtype) {
            return &k;
        }
    }
    return nullptr;
}

QString alarmTextOf(int id)
{
    return id == 0 ? QString() : LoadStringFromID(id);
}

// The alarm kinds recorded against a device's group rather than a channel.
bool isGroupKind(int subtype)
{
    // Relies on the group kinds being numbered 15 to 19 without a gap; a new kind placed between
    // them would be searched as a group kind.
    return subtype >= VNAlarmLog::AlarmDisk && subtype <= VNAlarmLog::AlarmJsonOp19;
}

// Names of one search by table and ID: a search of thousands of entries names the same
// few users, groups and channels again and again.
class NameCache
{
public:
    explicit NameCache(vnDataBase* db) : m_db(db) {}
    QString name(const QString& table, qint64 id)
    {
        // The reference stays valid during the lookup below because getNameByID does not touch
        // m_names.
        QHash<qint64, QString>& names = m_names[table];
        auto it = names.constFind(id);
        if (it != names.constEnd()) {
            return *it;
        }
        const QString found = VNAlarmLogTable::getNameByID(m_db, table, id);
        // An empty result is stored as well, so an ID without a name is looked up once per search
        // and not once per entry.
        names.insert(id, found);
        return found;
    }

private:
    vnDataBase* m_db;
    QHash<QString, QHash<qint64, QString>> m_names;
};

// Works in two passes: first the rows become records, then the names are filled in. The records
// are allocated here without a parent, so whoever receives the list has to delete them.
QList<VNLogBaseClass*> readAlarmRows(QSqlQuery& rows, vnDataBase* db)
{
    QList<VNAlarmLog*> records;
    while (rows.next()) {
        // Later rows are older; they are read to the end but not kept.
        if (records.size() >= VNAlarmLogTable::kMaxSearchRecords) {
            continue;
        }
        auto* log = new VNAlarmLog(nullptr);
        log->UserID = rows.value(1).toLongLong();
        log->GroupID = rows.value(2).toLongLong();
        log->GroupChannelID = rows.value(3).toLongLong();
        log->HappenTime = rows.value(4).toString();
        log->LogType = quint8(rows.value(5).toUInt());
        log->Content = rows.value(6).toUInt();
        const auto kind = VNAlarmLog::AlarmSubType(log->LogType);
        log->TypeText = VNAlarmLogTable::getAlarmType(kind);
        log->Comment = rows.value(7).toString();
        // A stored comment takes precedence; the general text of the kind fills in when the
        // comment is empty.
        log->DetailText = log->Comment.isEmpty() ? VNAlarmLogTable::getAlarmString(kind) : log->Comment;
        records << log;
    }
    // The lookups run only now: they use the connection the rows above came from.
    NameCache names(db);
    // A separate list is needed because a list of VNAlarmLog pointers does not convert to a list
    // of base class pointers; the objects are the same.
    QList<VNLogBaseClass*> out;
    for (VNAlarmLog* log : records) {
        log->UserName = names.name(QStringLiteral("TUser"), log->UserID);
        log->GroupName = names.name(QStringLiteral("TGroup"), log->GroupID);
        log->ChannelName = names.name(QStringLiteral("TGroupChannel"), log->GroupChannelID);
        out << log;
    }
    return out;
}

}  // namespace

VNAlarmLogTable::VNAlarmLogTable(QObject* parent) : QObject(parent) {}

VNAlarmLogTable::~VNAlarmLogTable() = default;

// The level decides which ID columns are written. Columns and values must be extended together and
// in the same order: LevelGroup has two IDs and the four common values, six names and six marks.
// Another level gives an empty statement.
SqlStatement VNAlarmLogTable::getAddStr(VNAlarmLog& log)
{
    QString columns;
    QVariantList values;
    switch (log.Level) {
    case VNLogBaseClass::LevelUser:
        columns = QStringLiteral("UserID, HappenTime, LogType, Content, Comment");
        values << log.UserID;
        break;
    case VNLogBaseClass::LevelGroup:
        columns = QStringLiteral("UserID, GroupID, HappenTime, LogType, Content, Comment");
        values << log.UserID << log.GroupID;
        break;
    case VNLogBaseClass::LevelGroupDevice:
        columns = QStringLiteral("UserID, GroupID, GroupDeviceID, HappenTime, LogType, Content, Comment");
        values << log.UserID << log.GroupID << log.GroupDeviceID;
        break;
    case VNLogBaseClass::LevelGroupChannel:
        columns = QStringLiteral("UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, Content, Comment");
        values << log.UserID << log.GroupID << log.GroupDeviceID << log.GroupChannelID;
        break;
    default:
        return {};
    }
    // Content is unsigned 32-bit; qint64 keeps values above 2,147,483,647 from turning negative.
    values << log.HappenTime << int(log.LogType) << qint64(log.Content) << log.Comment;
    return {QStringLiteral("INSERT INTO TAlarmLog(%1)VALUES(%2)")
                .arg(columns, VNLogQuery::marks(values.size(), QStringLiteral(", "))),
            values};
}

void VNAlarmLogTable::addAlarmLog(VNAlarmLog& log)
{
    VNLogQuery::queue(getAddStr(log));
}

// Posts the statements as one batch and drops the empty ones getAddStr returns for an unknown
// level. The result is true even when nothing was posted, so it does not tell whether entries were
// stored.
bool VNAlarmLogTable::addAlarmLog(QVector<SqlStatement>& statements)
{
    QVector<SqlStatement> batch;
    batch.reserve(statements.size());
    for (const SqlStatement& s : qAsConst(statements)) {
        if (!s.sql.isEmpty()) {
            batch << s;
        }
    }
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap != nullptr && !batch.isEmpty()) {
        wrap->postlogSqlexec(batch);
    }
    return true;
}

QString VNAlarmLogTable::getAlarmType(VNAlarmLog::AlarmSubType subtype)
{
    const AlarmKindTexts* k = kindTextsOf(subtype);
    return k == nullptr ? QString() : alarmTextOf(k->typeId);
}

QString VNAlarmLogTable::getAlarmString(VNAlarmLog::AlarmSubType subtype)
{
    const AlarmKindTexts* k = kindTextsOf(subtype);
    return k == nullptr ? QString() : alarmTextOf(k->detailId);
}

// Decides by the channel list alone: no channel means a user entry, one or more a channel entry.
// The group and device levels are not produced here.
VNLogBaseClass::LogLevel VNAlarmLogTable::judgeLogLevelFromParams(QList<vnChannelData*> channels,
                                                                  VNAlarmLog::AlarmSubType subtype)
{
    Q_UNUSED(subtype);
    return channels.isEmpty() ? VNLogBaseClass::LevelUser : VNLogBaseClass::LevelGroupChannel;
}

int VNAlarmLogTable::judgeQueryTypeFromParams(VNUser* user)
{
    return user == nullptr ? 1 : 2;
}

SqlStatement VNAlarmLogTable::constructQueryString(VNUser* user, QList<vnChannelData*> channels,
                                                   VNAlarmLog::AlarmSubType subtype, QDateTime start, QDateTime end)
{
    return VNLogQuery::select(kAlarmSelectHead, user, getGrpChStr(channels, subtype), int(subtype), start, end);
}

SqlStatement VNAlarmLogTable::constructQueryString(VNUser* user, QList<vnChannelData*> channels, QDateTime start,
                                                   QDateTime end)
{
    // Passes -1 where the other overload passes the kind, because AlarmAll covers every kind and
    // is itself no stored LogType.
    return VNLogQuery::select(kAlarmSelectHead, user, getGrpChStr(channels, VNAlarmLog::AlarmAll), -1, start, end);
}

// The two flags choose between channel and group places: AlarmMotion (3) gives true and false,
// AlarmDisk (15) false and true. AlarmAll sets both, since its results can be of either sort.
SqlStatement VNAlarmLogTable::getGrpChStr(QList<vnChannelData*> channels, VNAlarmLog::AlarmSubType subtype)
{
    if (subtype == VNAlarmLog::AlarmAll) {
        return VNLogQuery::placeCondition(channels, true, true);
    }
    const bool group = isGroupKind(subtype);
    return VNLogQuery::placeCondition(channels, !group, group);
}

void VNAlarmLogTable::getAlarmLogs(VNUser* user, QList<vnChannelData*> channels, VNAlarmLog::AlarmSubType subtype,
                                   QDateTime start, QDateTime end, QObject* receiver)
{
    // AlarmAll has to take the overload without a kind; the other one would search for LogType 20,
    // which no entry has.
    const SqlStatement statement = subtype == VNAlarmLog::AlarmAll
                                       ? constructQueryString(user, channels, start, end)
                                       : constructQueryString(user, channels, subtype, start, end);
    qDebug() << "sql:" << statement.sql << statement.values;
    VNLogQuery::post(statement, readAlarmRows, receiver);
}

// Lets just these three tables through, since a table name cannot be bound like a value. Another
// table or a null connection gives an empty name.
QString VNAlarmLogTable::getNameByID(vnDataBase* db, QString table, qint64 id)
{
    static const QStringList kNamedTables = {QStringLiteral("TUser"), QStringLiteral("TGroup"),
                                             QStringLiteral("TGroupChannel")};
    if (db == nullptr || !kNamedTables.contains(table)) {
        return QString();
    }
    return db->getNameByID(table, id);
}

// Despite sharing its name with the search overloads, this one builds a DELETE; a call with a
// single time must not be taken for a query.
SqlStatement VNAlarmLogTable::constructQueryString(QDateTime time)
{
    return VNLogQuery::deleteUpTo(QStringLiteral("TAlarmLog"), time);
}

// Hands the deletion to the queue and gets no result back, so the caller does not learn how many
// entries were removed.
void VNAlarmLogTable::deleteAlarmLogsByTime(QDateTime time)
{
    VNLogQuery::queue(constructQueryString(time));
}
