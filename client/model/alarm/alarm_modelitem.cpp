/*
 * Turns one cached alarm into the data of a list row and then into its cells. The constructor runs
 * setAlarmInfo, which takes one path for JSON alarms and another for the rest, where the channel
 * is looked up, the log statement prepared and the text picked from a table by kind. toRowItems
 * builds new cells from the current fields on each call, so a later change shows only after the
 * table is rebuilt, which RecUpdataTab asks the list to do. Callers must test the valid flag
 * before they use the row.
 */
#include "alarm_modelitem.h"

#include <QBrush>
#include <QDate>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardItem>
#include <QTime>
#include <QtDebug>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNLog.h"
#include "VNRemoteLogObj.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kNoText = -1;

// Interface strings of a kind: the kind text and the texts of a start, an end and of an IP
// camera's report; an IP camera text of kNoText means the start and end texts apply.
struct RowTexts {
    int kind;
    int start;
    int end;
    int ipc;
};

RowTexts rowTextsOf(int type)
{
    // For example, ALARM_MOTION gives kind text 148, start text 147 and end text 149. A kind with
    // no start text, such as ALARM_HDD, gets an empty state text.
    switch (type) {
    case ALARM_MOTION: return {148, 147, 149, kNoText};
    case ALARM_IO: return {105, 115, 116, kNoText};
    case ALARM_VIDEO_LOSS: return {308, 308, 310, kNoText};
    case ALARM_HDD: return {102, kNoText, kNoText, kNoText};
    case ALARM_INTELLIGENT: return {111, kNoText, kNoText, kNoText};
    case ALARM_PID: return {111, 188, 187, 186};
    case ALARM_LCD: return {111, 122, 121, 120};
    case ALARM_SOD: return {111, 252, 251, 250};
    case ALARM_PIR: return {190, 192, 191, kNoText};
    case ALARM_COVER: return {309, 1241, 1242, kNoText};
    case ALARM_PD: return {111, 181, 180, 179};
    case ALARM_FD: return {111, 85, 84, 83};
    case ALARM_CC: return {111, 35, 34, 33};
    case ALARM_REPORT_259: return {296, 298, 297, kNoText};
    case ALARM_REPORT_272: return {257, 259, 258, kNoText};
    case ALARM_JSON: return {60, kNoText, kNoText, kNoText};
    default: return {kNoText, kNoText, kNoText, kNoText};
    }
}

QString textOf(int id)
{
    return id == kNoText ? QString() : LoadStringFromID(id);
}

QDateTime toDateTime(const DateTime& time)
{
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

// A member that is not a number counts as absent.
int intMember(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    // toInt(-1) also gives -1 for a number that is not whole, such as 2.5.
    return value.isDouble() ? value.toInt(-1) : -1;
}

VNAlarmLog::AlarmSubType jsonLogKind(int mainType, int subType, int operation)
{
    // The type pair is tested before the operation, so main type 0 with sub type 8 gives
    // AlarmJson8 even when the operation is 19.
    if (mainType == 0 && subType == 8) return VNAlarmLog::AlarmJson8;
    if (mainType == 0 && subType == 9) return VNAlarmLog::AlarmJson9;
    if (operation == 19) return VNAlarmLog::AlarmJsonOp19;
    return VNAlarmLog::AlarmJsonOther;
}

// The file's name after the last separator of either kind: a device may name a path with
// backslashes.
QStandardItem* blueFileItem(QString path)
{
    auto* item = new QStandardItem(QFileInfo(path.replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    item->setData(QBrush(Qt::blue), Qt::ForegroundRole);
    return item;
}

}  // namespace

alarm_modelitem::alarm_modelitem(DeviceIteminfo* device, const AlarmCache& entry, QObject* parent) : QObject(parent)
{
    setAlarmInfo(device, entry);
    // An automatic connection: emitted from another thread, the call is queued to this object's
    // thread, where the table may be touched.
    connect(this, &alarm_modelitem::SendUpdataTab, this, &alarm_modelitem::RecUpdataTab);
}

void alarm_modelitem::setAlarmInfo(DeviceIteminfo* device, const AlarmCache& entry)
{
    if (device == nullptr) {
        valid = false;
        return;
    }
    devName = device->Name;
    type = entry.type;
    const bool localAccount = Model_ServiceLocator::vn_nLoginType == 0;

    if (type == ALARM_JSON) {
        const QJsonDocument doc = QJsonDocument::fromJson(entry.jsonData);
        const QJsonValue logInfo = doc.object().value(QLatin1String("logInfo"));
        // Without a logInfo object the row stays valid but has no text and no time, and nothing is
        // logged.
        if (!logInfo.isObject()) return;
        const QJsonObject info = logInfo.toObject();
        const int operation = intMember(info, "Operation");
        // Stamped with this computer's clock; the other kinds below carry the time found in the
        // cached entry.
        alarmTime = QDateTime::currentDateTime();
        text = VNRemoteLogObj::getOpert(operation);
        const VNAlarmLog::AlarmSubType kind =
            jsonLogKind(intMember(info, "MainType"), intMember(info, "SubType"), operation);
        if (kind == VNAlarmLog::AlarmJsonOther) qDebug() << "setAlarmInfo" << 174 << operation;
        // JSON alarms are logged here at once, while the other kinds leave a statement in logSql
        // for the caller.
        if (localAccount) VNLog::addAlarmLog_dev(device, kind, alarmTime, text);
        return;
    }

    vnChannelData* channel = getChannel(device, entry.chNo);
    // A disk alarm concerns the whole device, so it alone may go on without a channel.
    if (channel == nullptr && type != ALARM_HDD) {
        valid = false;
        return;
    }
    if (channel != nullptr && type != ALARM_HDD) chName = channel->itemName();
    alarmTime = toDateTime(entry.alarmTime);

    const bool logged = type != ALARM_HDD && type != ALARM_INTELLIGENT;
    if (logged && localAccount) logSql = VNLog::chAlarm(type, channel, alarmTime);

    const RowTexts texts = rowTextsOf(type);
    // These kinds have no start or end, so the state keeps its initial 0 and the list triggers no
    // linkage for them.
    if (texts.start == kNoText) return;
    // Tested before the entry's state: an ALARM_PID from an IP camera gets text 186 and state 1
    // even if the entry says 0. From another device the same entry gets the end text 187 and state
    // 0.
    if (texts.ipc != kNoText && device->isIPCDevice()) {
        // An IP camera reports these kinds as events without an end.
        text = textOf(texts.ipc);
        state = 1;
    } else if (entry.state == 1) {
        text = textOf(texts.start);
        state = 1;
    } else if (entry.state == 0) {
        text = textOf(texts.end);
        state = 0;
    }
}

vnChannelData* alarm_modelitem::getChannel(DeviceIteminfo* device, qulonglong chNo)
{
    // The lookups take an int, so a larger number would be cut down and could match a wrong
    // channel.
    if (device == nullptr || chNo > qulonglong(INT_MAX)) return nullptr;
    QList<vnChannelData*> nodes;
    if (Model_ServiceLocator::vn_nLoginType == 1) {
        device->getChsForDev(nodes, int(chNo));
    } else if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->getChsForDev(device->ID, nodes, int(chNo));
    }
    // The first match is taken; value() gives null on an empty list instead of failing.
    return nodes.value(0, nullptr);
}

int alarm_modelitem::alarmType() const
{
    return alarmGroupOf(type);
}

QList<QStandardItem*> alarm_modelitem::toRowItems() const
{
    QList<QStandardItem*> cells;
    auto* timeCell = new QStandardItem(alarmTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The first cell carries a bare pointer to this row, which the list reads back to match cells
    // with rows. The cells must therefore leave the model before the row is deleted.
    timeCell->setData(QVariant::fromValue(const_cast<alarm_modelitem*>(this)), Qt::UserRole + 1);
    cells << timeCell;
    const bool withChannel = type != ALARM_HDD && type != ALARM_JSON;
    cells << new QStandardItem(withChannel ? devName + QLatin1Char(' ') + chName : devName);
    cells << new QStandardItem(textOf(rowTextsOf(type).kind));
    cells << new QStandardItem(text);
    // Under other logins the picture and recording columns do not exist, so the count must match
    // the headers set by the list.
    if (Model_ServiceLocator::vn_nLoginType != 0) return cells;

    // Three cases: asked for and not answered yet, no picture (not asked for, or failed), and a
    // file name.
    if (picRequested && !picDone) {
        cells << new QStandardItem(LoadStringFromID(152));
    } else if (picPath.isEmpty()) {
        cells << new QStandardItem(LoadStringFromID(1229));
    } else {
        cells << blueFileItem(picPath);
    }
    if (!recPath.isEmpty()) {
        cells << blueFileItem(recPath);
    } else {
        cells << new QStandardItem(LoadStringFromID(recFailed ? 1267 : 153));
    }
    return cells;
}

void alarm_modelitem::RecUpdataTab(QString path)
{
    // Set even for an empty path, since this is what ends the waiting text.
    picDone = true;
    picPath = path;
    // Rebuilds the cells of the whole table, not just of this row.
    alarm_tablemodel::getATModel()->RefreshTable();
}
