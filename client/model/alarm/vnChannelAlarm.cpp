/*
 * Keeps the linkage rows in one static map and links it to the database table object that each
 * store creates for itself. A row enters through addAlarmConfigs, whose signal leads to
 * addChnConfigRes, the one place that inserts. Other threads go through handOver, which moves the
 * row to the application's thread first. A save's result comes back to getDBnotify, which settles
 * the written rows against the map, shows a toast and then ends the wait.
 */
#include "vnChannelAlarm.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "Model_MsgHelper.h"
#include "VNChannelAlarmConfig.h"
#include "VNChannelAlarmConfigTable.h"
#include "XmlLanguage.h"

namespace {

constexpr int kSavedToast = 720;
constexpr int kSaveFailedToast = 721;

}  // namespace

QMap<ChannelAlarmKey, VNChannelAlarmConfig*> vnChannelAlarm::m_alarmChs;

vnChannelAlarm::vnChannelAlarm(QObject* parent) : QObject(parent), m_pTable(new VNChannelAlarmConfigTable(this))
{
    qRegisterMetaType<VNChannelAlarmConfig*>("VNChannelAlarmConfigObject");
    connect(m_pTable, &VNChannelAlarmConfigTable::dbNotifyMain, this, &vnChannelAlarm::getDBnotify);
    connect(m_pTable, &VNChannelAlarmConfigTable::dbNotifySub, this, &vnChannelAlarm::getSubDBnotify);
    connect(this, &vnChannelAlarm::addChnConfig, this, &vnChannelAlarm::addChnConfigRes);
}

vnChannelAlarm::~vnChannelAlarm() = default;

void vnChannelAlarm::readAlarmConfig()
{
    m_pTable->getAllChannelAlarmConfigs();
}

void vnChannelAlarm::saveAlarmConfig(bool complete)
{
    m_bSavingIncomplete = !complete;
    m_pTable->modifyChannelAlarmConfig();
}

void vnChannelAlarm::addAlarmConfigs(VNChannelAlarmConfig* row)
{
    emit addChnConfig(row);
}

void vnChannelAlarm::handOver(VNChannelAlarmConfig* row)
{
    if (row == nullptr) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        delete row;
        return;
    }
    // Must come before the row is queued: an object can only be pushed to another thread from the
    // one it lives in. After this the calling thread must not touch the row.
    row->moveToThread(app->thread());
    if (QThread::currentThread() == app->thread()) {
        // A temporary store is enough: its signal runs the slot directly, so the row is in the
        // static map before the store goes.
        vnChannelAlarm store;
        store.addAlarmConfigs(row);
        return;
    }
    QMetaObject::invokeMethod(app, [row] {
        vnChannelAlarm store;
        store.addAlarmConfigs(row);
    }, Qt::QueuedConnection);
}

VNChannelAlarmConfig* vnChannelAlarm::findRow(quint64 channelId, int alarmType)
{
    return m_alarmChs.value(ChannelAlarmKey(channelId, alarmType), nullptr);
}

void vnChannelAlarm::clearRows()
{
    qDeleteAll(m_alarmChs);
    m_alarmChs.clear();
}

void vnChannelAlarm::getDBnotify(bool b)
{
    // Only rows as they were written are settled either way: an edit made while the save was
    // queued still waits for the next save.
    for (const VNChannelAlarmConfig* written : m_pTable->pendingSave()) {
        // Looked up again by key, since the row may have been replaced or deleted while the save
        // was queued.
        VNChannelAlarmConfig* row = findRow(written->ChannelID, written->AlarmType);
        if (row == nullptr || !row->sameSettings(*written)) continue;
        if (b) {
            row->markStored(*written);
            row->modified = 0;
        } else {
            // Nothing of the save was stored: the rows, which alarms also act on, go back to
            // what a restart would load, so nothing looks saved that was not.
            row->revertToStored();
        }
    }
    Model_MsgHelper* msg = Msg();
    if (msg != nullptr) {
        // With b true but an incomplete change, the written rows are marked stored above and the
        // user still gets 721.
        const bool failed = !b || m_bSavingIncomplete;
        *msg << (failed ? ToastKind::Failure : ToastKind::Success)
             << LoadStringFromID(failed ? kSaveFailedToast : kSavedToast);
    }
    emit StopWaitreq();
}

void vnChannelAlarm::getSubDBnotify(bool b)
{
    Q_UNUSED(b);
}

void vnChannelAlarm::addChnConfigRes(VNChannelAlarmConfig* ch)
{
    if (ch == nullptr) return;
    // For a new key the slot starts as null, so the delete does nothing. Handing in the same
    // pointer twice keeps the row. Replacing a row invalidates pointers that findRow returned
    // earlier.
    VNChannelAlarmConfig*& slot = m_alarmChs[ChannelAlarmKey(ch->ChannelID, int(ch->AlarmType))];
    if (slot != ch) delete slot;
    slot = ch;
}
