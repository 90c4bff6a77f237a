/*
 * Loads, adds, changes and deletes record strategies in the database. The week plan is stored as
 * seven text columns, Sunday first, which VNLocalRecordStrategy converts from and to its cell
 * array. Adding and modifying share one value list, so their column order has to stay the same.
 * Both wait for the database, whereas the delete is posted without an answer.
 */
#include "VNLocalRecordStrategyTable.h"

#include <QSqlQuery>
#include <QVector>

#include <memory>

#include "DataBaseWrap.h"
#include "VNLocalRecordStrategy.h"
#include "vnTableJob.h"

namespace {

// Returns 12 values in the column order of the INSERT and UPDATE: four settings, seven day texts,
// then the switch time. A new column has to be placed alike in all three, because the placeholders
// are matched by position only.
QVariantList strategyValues(const VNLocalRecordStrategy* s)
{
    QVariantList values{s->Name, s->LocalRecordStreamType, s->RecordType, s->TemplateType};
    for (int day = 0; day < VNLocalRecordStrategy::kDays; ++day)
        values << VNLocalRecordStrategy::QBitArray2String64(s->plan(), day);
    values << s->switchFileTime;
    return values;
}

// What one loaded row holds, read on the database thread.
struct StrategyRow {
    quint64 id = 0;
    QString name;
    int streamType = 1;
    int recordType = 0;
    int templateType = 0;
    QList<QString> days;
    int switchFileTime = 30;
};

}  // namespace

VNLocalRecordStrategyTable::VNLocalRecordStrategyTable(QObject* parent) : QObject(parent) {}

void VNLocalRecordStrategyTable::getAllStrategys(QList<VNLocalRecordStrategy*>& list)
{
    const SqlStatement select{QStringLiteral("SELECT ID, Name ,LocalRecordStreamType,RecordType,TemplateType,SundayPlan,"
                                             "MondayPlan,TuesdayPlan,WednesdayPlan,ThursdayPlan,FridayPlan,SaturdayPlan,"
                                             "switchFileTime FROM TLocalRecordStrategy "),
                              {}};
    std::function<StrategyRow(const QSqlQuery&)> read = [](const QSqlQuery& q) {
        StrategyRow row;
        row.id = q.value(0).toULongLong();
        row.name = q.value(1).toString();
        row.streamType = q.value(2).toInt();
        row.recordType = q.value(3).toInt();
        row.templateType = q.value(4).toInt();
        // Columns 5 to 11 are SundayPlan to SaturdayPlan, so days[0] is Sunday, as the plan layout
        // expects. A NULL or empty column becomes a day whose cells are all 0.
        for (int column = 5; column <= 11; ++column) row.days << q.value(column).toString();
        row.switchFileTime = q.value(12).toInt();
        return row;
    };
    // The queued work keeps the address of the caller's list, which therefore has to stay alive
    // until the rows are handed over.
    QList<VNLocalRecordStrategy*>* target = &list;
    std::function<void(const QVector<StrategyRow>&)> handOver = [target](const QVector<StrategyRow>& rows) {
        for (const StrategyRow& row : rows) {
            // Created without a parent, so whoever holds the list has to delete the strategies.
            auto* s = new VNLocalRecordStrategy();
            s->ID = row.id;
            s->Name = row.name;
            s->LocalRecordStreamType = row.streamType;
            s->RecordType = row.recordType;
            s->TemplateType = row.templateType;
            // setPlan frees the zeroed array from the constructor and takes over the new one, so
            // it must not be deleted here.
            s->setPlan(VNLocalRecordStrategy::quint642QbitArray(row.days));
            s->switchFileTime = row.switchFileTime;
            target->append(s);
        }
    };
    vnTableJob::load(select, read, handOver, {});
}

bool VNLocalRecordStrategyTable::addRecordStrategy(VNLocalRecordStrategy* strategy)
{
    const SqlStatement insert{QStringLiteral("INSERT INTO TLocalRecordStrategy( Name ,LocalRecordStreamType,RecordType,"
                                             "TemplateType,SundayPlan,MondayPlan,TuesdayPlan,WednesdayPlan,ThursdayPlan,"
                                             "FridayPlan,SaturdayPlan,switchFileTime) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                              strategyValues(strategy)};
    quint64 id = 0;
    // The ID from the database is taken only when the insert succeeded; a new strategy whose
    // insert fails keeps ID 0 and the result is false.
    if (vnTableJob::insertWaiting(insert, &id)) strategy->ID = id;
    return strategy->ID != 0;
}

void VNLocalRecordStrategyTable::delRecordStrategy(quint64 id)
{
    vnTableJob::postUnanswered({QStringLiteral("DELETE FROM TLocalRecordStrategy where ID = ?"), {id}});
}

bool VNLocalRecordStrategyTable::modifyRecordStrategy(VNLocalRecordStrategy* strategy)
{
    QVariantList values = strategyValues(strategy);
    // The ID is the 13th value and fills the WHERE placeholder, so it has to follow the 12 column
    // values.
    values << strategy->ID;
    return vnTableJob::execWaiting(
        {QStringLiteral("UPDATE  TLocalRecordStrategy SET Name = ?, LocalRecordStreamType = ?, RecordType = ?,"
                        "TemplateType = ?,SundayPlan = ?,MondayPlan = ?, TuesdayPlan = ?,WednesdayPlan = ?,"
                        "ThursdayPlan = ?,FridayPlan = ?,SaturdayPlan = ?,switchFileTime = ? where ID = ?"),
         values});
}
