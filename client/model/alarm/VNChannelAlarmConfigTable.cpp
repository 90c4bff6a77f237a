/*
 * Moves alarm linkage rows between the database table and the shared map in vnChannelAlarm.
 * Loading and saving are posted as jobs that report by signal, while default rows for new channels
 * are inserted directly on the caller's connection. A save is turned into statements before its
 * job is posted, so the job does not read the live rows.
 */
#include "VNChannelAlarmConfigTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVariant>

#include "DataBaseWrap.h"
#include "VNChannelAlarmConfig.h"
#include "vnChannelAlarm.h"
#include "vnChannelData.h"
#include "vnTableJob.h"

namespace {

// The load callback reads columns by position, so their order is fixed: AlarmType is 6 and
// IntelligentBit is 7.
const char kLoadSql[] =
    "SELECT ID,ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound,AlarmType, IntelligentBit  FROM "
    "TChannelAlarmConfig";
const char kAddSql[] =
    "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound "
    ",AlarmType, IntelligentBit)VALUES(?,?,?,?,?,?,?)";
// Finds the row by channel and kind, not by ID, so those two values are bound last.
const char kModifySql[] =
    "UPDATE TChannelAlarmConfig SET TriggerCapture = ?,TriggerRecord = ?,TriggerPopup = ?,TriggerSound = ? "
    ",IntelligentBit = ? where ChannelID = ? and AlarmType = ?;";

bool isLinkageType(int type)
{
    // Uses the same list as the default rows, so kind 8 is accepted and kind 3 is not.
    for (int known : VNChannelAlarmConfigTable::kDefaultAlarmTypes) {
        if (known == type) return true;
    }
    return false;
}

}  // namespace

VNChannelAlarmConfigTable::VNChannelAlarmConfigTable(QObject* parent) : QObject(parent) {}

VNChannelAlarmConfigTable::~VNChannelAlarmConfigTable()
{
    clearSaving();
}

void VNChannelAlarmConfigTable::clearSaving()
{
    // The copies are made without a parent, so this list alone owns them.
    qDeleteAll(m_saving);
    m_saving.clear();
}

SqlStatement VNChannelAlarmConfigTable::getAddSql(VNChannelAlarmConfig* row)
{
    // Values follow the order of the placeholders. Triggers are bound as 0 or 1, and the load
    // reads any non-zero number as on.
    m_sql = {QString::fromLatin1(kAddSql),
             {row->ChannelID, int(row->TriggerCapture), int(row->TriggerRecord), int(row->TriggerPopup),
              int(row->TriggerSound), int(row->AlarmType), row->IntelligentBit}};
    return m_sql;
}

SqlStatement VNChannelAlarmConfigTable::getModifySql(VNChannelAlarmConfig* row)
{
    m_sql = {QString::fromLatin1(kModifySql),
             {int(row->TriggerCapture), int(row->TriggerRecord), int(row->TriggerPopup), int(row->TriggerSound),
              row->IntelligentBit, row->ChannelID, int(row->AlarmType)}};
    return m_sql;
}

void VNChannelAlarmConfigTable::getAllChannelAlarmConfigs()
{
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) return;
    QPointer<VNChannelAlarmConfigTable> self(this);
    wrap->postSqlexec(QString::fromLatin1(kLoadSql), {}, [self](QSqlQuery* query, bool ok) {
        if (query != nullptr && ok) {
            while (query->next()) {
                const int type = query->value(6).toInt();
                // A kind that has no linkage would never be read; such rows stay in the table.
                if (!isLinkageType(type)) continue;
                auto* row = new VNChannelAlarmConfig(query->value(1).toULongLong(), ALARM_TYPE(type));
                row->ID = query->value(0).toULongLong();
                row->TriggerCapture = query->value(2).toInt() != 0;
                row->TriggerRecord = query->value(3).toInt() != 0;
                row->TriggerPopup = query->value(4).toInt() != 0;
                row->TriggerSound = query->value(5).toInt() != 0;
                row->IntelligentBit = query->value(7).toInt();
                // Makes the loaded values the row's baseline. Without it a revert would switch
                // every trigger off, as those are the defaults.
                row->markStored(*row);
                vnChannelAlarm::handOver(row);
            }
        }
        if (VNChannelAlarmConfigTable* table = self.data()) emit table->dbNotifySub(ok);
    });
}

void VNChannelAlarmConfigTable::modifyChannelAlarmConfig()
{
    // Deletes the copies of the previous save, so pointers taken from pendingSave() end here. A
    // job still queued is not affected, since it holds its own statements.
    clearSaving();
    QVector<SqlStatement> statements;
    for (VNChannelAlarmConfig* row : qAsConst(vnChannelAlarm::m_alarmChs)) {
        // The flag is only read here; queuing a save does not reset it.
        if (row->modified == 0) continue;
        auto* copy = new VNChannelAlarmConfig(row->ChannelID, row->AlarmType);
        copy->ID = row->ID;
        copy->TriggerCapture = row->TriggerCapture;
        copy->TriggerRecord = row->TriggerRecord;
        copy->TriggerPopup = row->TriggerPopup;
        copy->TriggerSound = row->TriggerSound;
        copy->IntelligentBit = row->IntelligentBit;
        m_saving.append(copy);
        statements.append(getModifySql(copy));
    }
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    if (wrap == nullptr) {
        // Here the failure is reported at once on the calling thread, before this method returns,
        // and not from a database job.
        emit dbNotifyMain(false);
        return;
    }
    QPointer<VNChannelAlarmConfigTable> self(this);
    wrap->postSqlexec([self, statements](QSqlQuery*, bool) {
        // All rows or none: a save that stored only some would leave the page unable to say
        // which of the shown settings a restart keeps.
        vnDataBase db;
        // From here on ok carries the state of the whole save. With no modified rows the
        // transaction is simply empty, and its begin and end decide the result.
        bool ok = db.isUsable() && db.beginTransaction();
        // If the second of three rows updates nothing, ok turns false, the third is not tried, the
        // commit is skipped and the rollback undoes the first.
        for (const SqlStatement& statement : statements) {
            if (!ok) break;
            // A row deleted meanwhile updates nothing, and nothing of it was stored.
            ok = db.execSql(statement) && db.query() != nullptr && db.query()->numRowsAffected() > 0;
        }
        if (ok) ok = db.endTransaction();
        // Also reached when the commit itself failed, as the transaction may then still be open.
        if (!ok && db.isUsable()) db.execSql(QStringLiteral("ROLLBACK"));
        if (VNChannelAlarmConfigTable* table = self.data()) emit table->dbNotifyMain(ok);
    });
}

bool VNChannelAlarmConfigTable::addAlarmConfig(vnDataBase* db, QList<vnChannelData*> channels)
{
    QList<quint64> ids;
    for (vnChannelData* ch : qAsConst(channels)) {
        // A channel without ID has no row to link alarms to.
        if (ch != nullptr && ch->m_nID != 0) {
            ids.append(ch->m_nID);
        }
    }
    return addAlarmConfigForIds(db, ids);
}

bool VNChannelAlarmConfigTable::addAlarmConfigForIds(vnDataBase* db, const QList<quint64>& channelIds)
{
    if (db == nullptr) {
        // Without a database the call succeeds only if there was nothing to add: an empty list
        // gives true, a single ID gives false.
        return channelIds.isEmpty();
    }
    // A local accessor that serves only to build the insert statements; it queues no job.
    VNChannelAlarmConfigTable table;
    bool ok = true;
    // A failed insert does not stop the rest. Two channels make ten inserts; if one fails, nine
    // rows are still handed over and the result is false.
    for (quint64 channelId : channelIds) {
        for (int type : kDefaultAlarmTypes) {
            auto* row = new VNChannelAlarmConfig(channelId, ALARM_TYPE(type));
            quint64 rowId = 0;
            if (vnTableJob::insertRow(*db, table.getAddSql(row), &rowId)) {
                // The new ID is set before the hand-over, after which the row is no longer touched
                // here.
                row->ID = rowId;
                vnChannelAlarm::handOver(row);
            } else {
                // This row was not handed over, so it is still owned here.
                delete row;
                ok = false;
            }
        }
    }
    return ok;
}
