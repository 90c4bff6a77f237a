/*
 * Reads and writes the rows that tie channels to local record strategies, through the database
 * worker. Loads first copy each row into a plain PlanRow and build the QObject plans from those
 * copies. Writes copy the channels' values into bound lists before the work is handed over.
 * Reading one strategy's rows, deleting all rows and updating the flags wait for the database; the
 * full load, the partial delete and the inserts are queued and return before their outcome is
 * known.
 */
#include "VNLocalRecordScheduleTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVector>

#include "DataBaseWrap.h"
#include "VNEventTypes.h"
#include "VNLocalRecordPlan.h"
#include "vnChannelData.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

namespace {

struct PlanRow {
    quint64 channelId = 0;
    quint64 strategyId = 0;
    bool checked = false;
    bool started = false;
};

PlanRow readPlanRow(const QSqlQuery& q)
{
    return {q.value(0).toULongLong(), q.value(1).toULongLong(), q.value(2).toInt() != 0, q.value(3).toInt() != 0};
}

VNLocalRecordPlan* planOf(const PlanRow& row)
{
    auto* plan = new VNLocalRecordPlan();
    plan->ChannelID = row.channelId;
    plan->StrategyID = row.strategyId;
    plan->IsChecked = row.checked;
    plan->IsStart = row.started;
    return plan;
}

// readPlanRow picks these columns by position, 0 to 3, so both must change together; the callers
// append the condition or the closing semicolon.
const char* const kSelectPlans = "SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule";

}  // namespace

VNLocalRecordScheduleTable::VNLocalRecordScheduleTable(QObject* parent) : QObject(parent) {}

QList<VNLocalRecordPlan*> VNLocalRecordScheduleTable::getLocalRecordSchedules(quint64 strategyId)
{
    QList<VNLocalRecordPlan*> plans;
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) return plans;
    // The callback fills this local by reference, which works only because the call waits. The
    // plans are built after it, so they belong to the calling thread.
    QVector<PlanRow> rows;
    wrap->sendSqlexec(QString::fromLatin1(kSelectPlans) + QStringLiteral(" where StrategyID = ?;"), {strategyId},
                      [&rows](QSqlQuery* query, bool ok) {
                          while (ok && query != nullptr && query->next()) rows << readPlanRow(*query);
                      });
    for (const PlanRow& row : rows) plans << planOf(row);
    return plans;
}

void VNLocalRecordScheduleTable::getAllLocalRecordSchedules(QList<VNLocalRecordPlan*>& list, QObject* receiver)
{
    // Only the list's address is kept, so the list must outlive the queued load; plans are
    // appended behind whatever it already holds.
    QList<VNLocalRecordPlan*>* target = &list;
    std::function<PlanRow(const QSqlQuery&)> read = readPlanRow;
    std::function<void(const QVector<PlanRow>&)> handOver = [target](const QVector<PlanRow>& rows) {
        for (const PlanRow& row : rows) target->append(planOf(row));
    };
    vnTableJob::load({QString::fromLatin1(kSelectPlans) + QLatin1Char(';'), {}}, read, handOver,
                     {VNEvent::DbRecordSchedule, vngroupTable::kOpLoad, receiver, QString()});
}

bool VNLocalRecordScheduleTable::delAllLocalRecordSchedules()
{
    return vnTableJob::execWaiting({QStringLiteral("DELETE FROM TLocalRecordSchedule;"), {}});
}

bool VNLocalRecordScheduleTable::delPartLocalRecodSchedules(QList<quint64> channelIds)
{
    // The empty callback drops the outcome, so the true returned below means queued, not deleted.
    vnTableJob::post(
        true,
        [channelIds](vnDataBase& db) {
            return vnTableJob::execEach(db, channelIds, [](quint64 id) {
                return SqlStatement{QStringLiteral("DELETE FROM TLocalRecordSchedule where ChannelID = ?;"), {id}};
            });
        },
        [](bool) {}, {});
    return true;
}

void VNLocalRecordScheduleTable::saveLocalRecordSchedule(QMap<quint64, vnChannelData*> channels)
{
    // Values are copied now: the channels may change before the database thread runs.
    QList<QVariantList> rows;
    for (vnChannelData* ch : channels) {
        // Check state 2 is stored as 1 and every other state as 0, so a channel in state 1 is
        // written as not checked.
        rows << QVariantList{ch->m_nID, ch->m_nLocalRecordStrategy, ch->m_localRecCheckState == 2 ? 1 : 0,
                             ch->m_localRecStarted ? 1 : 0};
    }
    // The table object may be destroyed while the job is still queued; the signal is then skipped.
    QPointer<VNLocalRecordScheduleTable> self(this);
    // One transaction: a strategy of a thousand channels stores its rows in one commit.
    vnTableJob::post(
        true,
        [rows](vnDataBase& db) {
            return vnTableJob::execEach(db, rows, [](const QVariantList& values) {
                return SqlStatement{QStringLiteral("INSERT INTO TLocalRecordSchedule( ChannelID, StrategyID, IsChecked, "
                                                   "IsStart) VALUES (?,?,?,?)"),
                                    values};
            });
        },
        [self](bool ok) {
            if (self != nullptr) emit self->dbSaveNotify(0, ok);
        },
        {});
}

void VNLocalRecordScheduleTable::modifyLocalRecordSchedule(QMap<quint64, vnChannelData*> channels)
{
    QList<QVariantList> rows;
    // The ID comes last to match the WHERE placeholder. StrategyID is left as stored, and a
    // channel without a row does not gain one.
    for (vnChannelData* ch : channels)
        rows << QVariantList{ch->m_localRecCheckState == 2 ? 1 : 0, ch->m_localRecStarted ? 1 : 0, ch->m_nID};
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) return;
    wrap->sendSqlexec([rows](QSqlQuery*, bool) {
        vnDataBase db;
        vnDataBase::TransactionScope transaction(db);
        vnTableJob::execEach(db, rows, [](const QVariantList& values) {
            return SqlStatement{QStringLiteral("UPDATE TLocalRecordSchedule SET IsChecked = ?, IsStart = ? WHERE ChannelID = ?"),
                                values};
        });
    });
}
