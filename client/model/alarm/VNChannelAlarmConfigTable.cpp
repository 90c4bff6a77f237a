#include "VNChannelAlarmConfigTable.h"

#include <QVariant>

#include "vnChannelData.h"
#include "vnDataBase.h"
#include "vnTableJob.h"

namespace {

// The in-memory alarm-linkage store takes each stored row here once it exists; until then
// the rows live in the table only.
void registerWithStore(quint64 rowId, quint64 channelId, int alarmType)
{
    Q_UNUSED(rowId);
    Q_UNUSED(channelId);
    Q_UNUSED(alarmType);
}

}  // namespace

VNChannelAlarmConfigTable::VNChannelAlarmConfigTable(QObject* parent) : QObject(parent) {}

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
        return channelIds.isEmpty();
    }
    const QString insert = QStringLiteral(
        "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound "
        ",AlarmType, IntelligentBit)VALUES(?,?,?,?,?,?,?)");
    bool ok = true;
    for (quint64 channelId : channelIds) {
        for (int type : kDefaultAlarmTypes) {
            quint64 rowId = 0;
            if (vnTableJob::insertRow(*db, {insert, {channelId, 0, 0, 0, 0, type, 0}}, &rowId)) {
                registerWithStore(rowId, channelId, type);
            } else {
                ok = false;
            }
        }
    }
    return ok;
}
