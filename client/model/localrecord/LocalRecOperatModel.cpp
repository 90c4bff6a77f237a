/*
 * Keeps the table of channels with a local recording schedule, one row each with a check box,
 * state and strategy texts, and passes stop requests to the record worker. m_channels gives the
 * rows and m_recordStatus their states; the worker's stop job holds m_mutex while it goes through
 * them. insertNewRow signals nothing by itself, so its callers follow it with analyseDataChange
 * for the header's check box and updataTable for the views. Starting only marks channels here,
 * while stopping runs on the worker and reports back by signal.
 */
#include "LocalRecOperatModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include "Model_ServiceLocator.h"
#include "VNCurUserRight.h"
#include "VNLocalRecordFileInfosMng.h"
#include "VNLocalRecordOperator.h"
#include "VNLocalRecordScheduleTable.h"
#include "VNLocalRecordStrategy.h"
#include "XmlLanguage.h"
#include "localrecordscheduleModelMng.h"
#include "vnChannelData.h"
#include "vnDiskWorkThreadWrap.h"
#include "vnTreeModel.h"

LocalRecOperatModel::LocalRecOperatModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_headers << QStringLiteral(" ");
    // Together with the blank header of the check column these make 7 columns, 0 to 6, in the
    // order data answers them; a new column needs a change in both places.
    for (int id : {107, 491, 490, 1082, 1084, 1085}) m_headers << LoadStringFromID(id);
    m_scheduleTable = new VNLocalRecordScheduleTable(this);
    connect(m_scheduleTable, &VNLocalRecordScheduleTable::dbSaveNotify, this, &LocalRecOperatModel::dbSchedulesNotify);
}

LocalRecOperatModel* LocalRecOperatModel::getLocalReModel()
{
    // Kept until the process ends: the record worker may still be finishing at exit.
    static LocalRecOperatModel* s_model = new LocalRecOperatModel(nullptr);
    return s_model;
}

// The first text fills column 4 and the second column 6. A missing manager, channel or strategy
// gives two empty strings, so both cells stay blank.
QPair<QString, QString> LocalRecOperatModel::strategyTexts(const vnChannelData* ch)
{
    localrecordscheduleModelMng* mng = Model_ServiceLocator::getLocalRecSchMng();
    if (mng == nullptr || ch == nullptr || ch->m_nLocalRecordStrategy == -1) return {};
    const VNLocalRecordStrategy* s = mng->SearchLocalRecordStrategyById(quint64(ch->m_nLocalRecordStrategy));
    if (s == nullptr) return {};
    return {LoadStringFromID(s->LocalRecordStreamType == 0 ? 1062 : 1063), s->Name};
}

QList<vnChannelData*> LocalRecOperatModel::scheduledChannels()
{
    QList<vnChannelData*> channels;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) return channels;
    const QMap<quint64, vnChannelData*> all = tree->getmChannel();
    for (vnChannelData* ch : all) {
        if (maySchedule(ch)) channels << ch;
    }
    return channels;
}

bool LocalRecOperatModel::maySchedule(vnChannelData* channel)
{
    if (channel == nullptr || channel->m_nLocalRecordStrategy == -1) return false;
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    // Without a rights object, having a strategy is enough.
    return rights == nullptr || rights->isPermissionChannelLocalRecordSchedule(channel);
}

int LocalRecOperatModel::stateTextId(int state)
{
    switch (state) {
    case 0: return 1110;
    case 2: return 1091;
    case 3: return 1111;
    case 4: return 1093;
    case 5: return 1094;
    case 6: return 1095;
    case VNLocalRecordOperator::kNotIndexed: return 1440;
    case 8: return 1112;
    case 9: return 1113;
    case 10: return 1109;
    case 11: return 1114;
    case kStartRequested: return 1167;
    // data passes -1 for a channel without a stored status, which ends here as well.
    default: return 1096;
    }
}

vnChannelData* LocalRecOperatModel::channelAt(int row) const
{
    if (row < 0 || row >= m_channels.size()) return nullptr;
    // A row is just a position in m_channels, so adding or removing a channel can move the others;
    // a row number should not be kept across such a change.
    return (m_channels.constBegin() + row).value();
}

int LocalRecOperatModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_channels.size();
}

int LocalRecOperatModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex LocalRecOperatModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent)) return {};
    return createIndex(row, column, channelAt(row));
}

QVariant LocalRecOperatModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    auto* ch = static_cast<vnChannelData*>(index.internalPointer());
    // The row is checked again because the index may have been made before rows were removed.
    if (ch == nullptr || index.row() >= m_channels.size()) return {};
    if (role == Qt::CheckStateRole) return index.column() == 0 ? QVariant(ch->m_localRecCheckState) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 2: return ch->getDeviceName();
    case 3: return ch->itemName();
    case 4: return strategyTexts(ch).first;
    case 5: return LoadStringFromID(stateTextId(m_recordStatus.value(ch, -1)));
    case 6: return strategyTexts(ch).second;
    default: return {};
    }
}

bool LocalRecOperatModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    auto* ch = static_cast<vnChannelData*>(index.internalPointer());
    if (ch == nullptr) return false;
    {
        // The inner block ends the lock before analyseDataChange emits, so slots called directly
        // do not run with it held.
        QMutexLocker lock(&m_mutex);
        ch->m_localRecCheckState = value.toInt();
    }
    analyseDataChange();
    return true;
}

Qt::ItemFlags LocalRecOperatModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant LocalRecOperatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size()) return {};
    return m_headers.at(section);
}

void LocalRecOperatModel::Initdata()
{
    for (vnChannelData* ch : scheduledChannels()) insertNewRow(ch, VNLocalRecordOperator::kNotStarted);
    // The count and the reset come once, after the last row, instead of once per channel.
    analyseDataChange();
    updataTable();
}

// A channel already listed keeps its one row and only gets the new state, so this serves for
// updates as well.
void LocalRecOperatModel::insertNewRow(vnChannelData* channel, int state)
{
    if (channel == nullptr) return;
    QMutexLocker lock(&m_mutex);
    m_channels.insert(channel->m_nID, channel);
    m_recordStatus.insert(channel, state);
}

void LocalRecOperatModel::analyseDataChange()
{
    int checked = 0;
    for (const vnChannelData* ch : qAsConst(m_channels)) {
        if (ch->m_localRecCheckState == 2) ++checked;
    }
    // The header gets 0 for none, 1 for some and 2 for all: 2 checked of 5 gives 1, 5 of 5 gives
    // 2. The zero test comes first so that an empty table gives 0; the comparison with the size
    // alone would take 0 of 0 for all.
    emit checkStateToHeaderView(checked == 0 ? 0 : (checked == m_channels.size() ? 2 : 1));
}

// The empty reset makes views read everything again, at the price of their selection and current
// index.
void LocalRecOperatModel::updataTable()
{
    beginResetModel();
    endResetModel();
}

// Only the channel's marks and its row go; the channel object is not destroyed. The started rows
// are counted after the removal, so the stored number no longer includes this channel.
void LocalRecOperatModel::removeitem(vnChannelData* channel)
{
    if (channel == nullptr || !m_channels.contains(channel->m_nID)) return;
    channel->m_localRecStarted = false;
    channel->m_localRecCheckState = 0;
    m_recordStatus.remove(channel);
    m_channels.remove(channel->m_nID);
    noteStartedRows();
    analyseDataChange();
    updataTable();
}

void LocalRecOperatModel::saveLocalRecordSche(QList<quint64> channelIds, QMap<quint64, vnChannelData*> channels)
{
    m_scheduleTable->delPartLocalRecodSchedules(channelIds);
    m_scheduleTable->saveLocalRecordSchedule(channels);
    updataTable();
}

// Does not wait: while the mutex is taken, the number from the last noteStartedRows is returned
// and may lag behind. If the stop job clears 3 of 4 started channels, callers get 4 until the job
// counts again at its end, and 1 after that.
int LocalRecOperatModel::getRecordChs()
{
    if (!m_mutex.tryLock()) return m_startedRows;
    noteStartedRows();
    m_mutex.unlock();
    return m_startedRows;
}

void LocalRecOperatModel::noteStartedRows()
{
    // Counting afresh instead of adjusting the old number keeps it from drifting when a channel is
    // started or stopped twice.
    int started = 0;
    for (const vnChannelData* ch : qAsConst(m_channels)) {
        if (ch->m_localRecStarted) ++started;
    }
    m_startedRows = started;
}

void LocalRecOperatModel::StartCheckedRecord(QString folder)
{
    QMutexLocker lock(&m_mutex);
    m_recordDir = folder;
    for (vnChannelData* ch : qAsConst(m_channels)) {
        // Rows already started are skipped, so a second call does not set them back to
        // kStartRequested. The engine is not called here; only the state and the flag are set.
        if (ch->m_localRecCheckState == 0 || ch->m_localRecStarted) continue;
        m_recordStatus.insert(ch, kStartRequested);
        updataTable();
        ch->m_localRecStarted = true;
    }
    noteStartedRows();
}

// The outcome comes as recThreadStop when closing and as StopRecordComplete otherwise, with or
// without a worker. Rows with check state 0 are not stopped.
void LocalRecOperatModel::StopCheckedRecord(bool closing)
{
    vnDiskWorkThreadWrap* worker = VNLocalRecordOperator::m_pRecordThreadWrap;
    if (worker == nullptr) {
        // No engine runs (a device login): nothing records. Reported from the event loop, as
        // the worker would, so the caller's shut-down step ends before the next begins.
        QMetaObject::invokeMethod(
            this,
            [this, closing] {
                if (closing) emit recThreadStop();
                else emit StopRecordComplete();
            },
            Qt::QueuedConnection);
        return;
    }
    // The job may run after this call has returned, so it takes its values by copy and needs the
    // model to exist still, which holds for the instance getLocalReModel never deletes.
    worker->postWork([this, closing, worker] {
        VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
        {
            QMutexLocker lock(&m_mutex);
            // Stored before any started flag is cleared, so the next login records again.
            if (closing) VNLocalRecordScheduleTable().modifyLocalRecordSchedule(m_channels);
            for (vnChannelData* ch : qAsConst(m_channels)) {
                qDebug() << "ch name:" << ch->itemName() << "ID:" << ch->m_nID << "addr:" << ch;
                if (ch->m_localRecCheckState == 0) continue;
                ch->m_localRecStarted = false;
                engine->stopRecord(ch, VNLocalRecordOperator::kStopped, closing, true);
                emit engine->localRecordStatusChanegeReq(ch, VNLocalRecordOperator::kStopped);
            }
            noteStartedRows();
        }
        // Comes after the lock is released, so the table is free again during this call, and after
        // the loop has stopped the checked channels.
        if (VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles()) index->saveStopFile();
        if (closing) {
            // The signal is emitted from within the worker's own job, so it does not mean that the
            // thread has ended; waitRecordThread waits for that.
            worker->stopWork();
            emit recThreadStop();
        } else {
            emit StopRecordComplete();
        }
    });
}

bool LocalRecOperatModel::isRecordThreadRunning() const
{
    vnDiskWorkThreadWrap* worker = VNLocalRecordOperator::m_pRecordThreadWrap;
    return worker != nullptr && worker->isThreadRun();
}

// Goes on handling this thread's events, for up to 10 ms at a time, until the worker has ended, so
// queued calls and signals sent here still arrive. Slots can therefore run in the middle of this
// call.
void LocalRecOperatModel::waitRecordThread()
{
    vnDiskWorkThreadWrap* worker = VNLocalRecordOperator::m_pRecordThreadWrap;
    while (worker != nullptr && worker->isThreadRun()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Gives every row the same state. The reset signals are emitted outside the lock, so slots called
// directly do not run with it held.
void LocalRecOperatModel::onCheckStateChange(int state)
{
    beginResetModel();
    {
        QMutexLocker lock(&m_mutex);
        for (vnChannelData* ch : qAsConst(m_channels)) ch->m_localRecCheckState = state;
    }
    endResetModel();
}

// A listed channel gets the new state; an unlisted one gets a row if maySchedule allows it, so a
// channel scheduled after Initdata can appear with its first report.
void LocalRecOperatModel::localRecordStatusChanegeRes(vnChannelData* pChannel, int result)
{
    if (pChannel == nullptr) return;
    // A report the engine queued before the channel's row went (its schedule dropped or no
    // longer allowed) does not bring the row back.
    bool listed = false;
    {
        // The lookup has a short lock of its own because insertNewRow takes the same mutex again
        // below.
        QMutexLocker lock(&m_mutex);
        listed = m_channels.contains(pChannel->m_nID);
    }
    if (!listed && !maySchedule(pChannel)) return;
    insertNewRow(pChannel, result);
    analyseDataChange();
    updataTable();
}
