/*
 * Keeps the live alarm list and runs what an alarm triggers: a picture, a recording, a popup and a
 * sound. addAlarm makes a row, trims the list, looks up the channel's alarm settings, starts the
 * linked actions and only then puts the cells in the model, because those actions fill in fields
 * that the cells show. Recording and popup state is held per channel and ended by timers, while
 * pictures are taken on a worker and answered by row id. Rows are stored oldest first and shown
 * newest first, and the cells of filtered rows are parked for reuse.
 */
#include "alarm_tablemodel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>
#include <QtDebug>

#include "AlarmItemModel.h"
#include "AlarmSound.h"
#include "DevMsgDistributor.h"
#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNChannelAlarmConfig.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "devBase.h"
#include "vnChannelAlarm.h"
#include "vnChannelData.h"
#include "vendor_dispatch.h"
#include "vnDiskWorkThreadWrap.h"

namespace {

constexpr int kRecordFailedToast = 7;
// The same failures with their cause: "... could not be saved: %1."
constexpr int kCaptureFailedBecauseToast = 1772;
constexpr int kRecordFailedBecauseToast = 1773;
// In column order; a device login uses only the first four.
const int kHeaderTexts[] = {11, 10, 12, 108, 2, 6};

alarm_tablemodel::PopupHooks& popupHooks()
{
    // A function-local static exists from its first use, so hooks can be set before any list has
    // been created.
    static alarm_tablemodel::PopupHooks hooks;
    return hooks;
}

alarm_tablemodel::CaptureCall& captureCall()
{
    static alarm_tablemodel::CaptureCall call;
    return call;
}

devBase* facadeOf(vnChannelData* channel)
{
    // Each link of the chain may be missing, so callers have to check for null before they talk to
    // the device.
    if (channel == nullptr) return nullptr;
    DeviceIteminfo* device = channel->getDevice();
    return device != nullptr ? device->m_dev : nullptr;
}

// The bit of an intelligent kind in the IntelligentBit of the channel's type-4 row.
int intelligentBitOf(int type)
{
    // The result is a shift count, not a mask: ALARM_PD gives 3, tested as 1 << 3 = 8. Kinds not
    // named here share bit 0.
    switch (type) {
    case ALARM_LCD: return 1;
    case ALARM_SOD: return 2;
    case ALARM_PD: return 3;
    case ALARM_FD: return 4;
    case ALARM_CC: return 5;
    default: return 0;
    }
}

QString streamTypeText(quint64 streamType)
{
    switch (streamType) {
    case 0: return QStringLiteral("main stream");
    case 1: return QStringLiteral("sub stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QString();
    }
}

}  // namespace

void alarm_tablemodel::setPopupHooks(PopupHooks hooks)
{
    popupHooks() = std::move(hooks);
}

void alarm_tablemodel::setCaptureCall(CaptureCall call)
{
    // An empty call restores the default, which asks the device itself.
    captureCall() = std::move(call);
}

alarm_tablemodel::alarm_tablemodel(QObject* parent)
    : QObject(parent), m_pModel(new AlarmItemModel(this)), m_pSoundTimer(new QTimer(this)),
      m_pCaptureWorker(new vnDiskWorkThreadWrap(this))
{
    m_pSoundTimer->setSingleShot(true);
    m_pSoundTimer->setInterval(kSoundDelayMs);
    connect(m_pSoundTimer, &QTimer::timeout, this, &alarm_tablemodel::delayalarm);
    m_pCaptureWorker->startWork(0, threadCallback(), false);
    Init();
}

alarm_tablemodel::~alarm_tablemodel()
{
    // No picture request runs or answers past this point.
    withdrawCaptures([](quint64, const vnChannelData*) { return true; });
    // Ended before anything is deleted, because a posted request uses this object to send its
    // answer.
    m_pCaptureWorker->exitThread();
    dropParkedRows();
    qDeleteAll(m_items);
    m_items.clear();
    for (_AlarmProcess_s* process : qAsConst(m_processes)) {
        // The timers were created without a parent, so they are deleted by hand; deleting a null
        // one does nothing.
        delete process->recordTimer;
        delete process->popupTimer;
        delete process;
    }
    m_processes.clear();
}

alarm_tablemodel* alarm_tablemodel::getATModel()
{
    // The lock covers creation only, so two first callers cannot build two lists. The object, its
    // timer and its model belong to the thread of the first call.
    static QMutex mutex;
    static alarm_tablemodel* s_model = nullptr;
    QMutexLocker lock(&mutex);
    if (s_model == nullptr) s_model = new alarm_tablemodel(nullptr);
    return s_model;
}

void alarm_tablemodel::Init()
{
    m_showTypes = {ALARM_MOTION, ALARM_IO,  ALARM_VIDEO_LOSS, ALARM_INTELLIGENT, ALARM_COVER, ALARM_HDD,
                   ALARM_PID,    ALARM_REPORT_259, ALARM_REPORT_272, ALARM_PIR, ALARM_JSON};
    // The filter must be filled first, since refresh shows only rows whose kind it contains.
    refresh();
}

void alarm_tablemodel::setSoundDelay(int ms)
{
    // If the timer is already running, setInterval restarts it with the new delay.
    m_pSoundTimer->setInterval(ms);
}

void alarm_tablemodel::setShowAlarmType(const QVector<ALARM_TYPE>& types)
{
    m_showTypes.clear();
    for (ALARM_TYPE type : types) m_showTypes.append(type);
    // Added whatever the caller passes, so these four kinds cannot be filtered out.
    m_showTypes << ALARM_HDD << ALARM_REPORT_259 << ALARM_REPORT_272 << ALARM_JSON;
    // Rows keep their cells while a filter hides them, so toggling a kind rebuilds no cell.
    m_pModel->rebuildRows([this](QList<AlarmItemModel::Row>& taken) {
        // Every shown row is parked under its row object, then those that pass the new filter are
        // taken back. Cells with no row object behind them could not be found again and are
        // deleted.
        for (const AlarmItemModel::Row& row : qAsConst(taken)) {
            auto* item = row.value(0) != nullptr ? row[0]->data(Qt::UserRole + 1).value<alarm_modelitem*>() : nullptr;
            if (item != nullptr) m_parkedRows.insert(item, row);
            else qDeleteAll(row);
        }
        QList<AlarmItemModel::Row> rows;
        rows.reserve(m_items.size());
        // Walks backwards because m_items is oldest first and the table newest first.
        for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
            if (!m_showTypes.contains((*it)->alarmType())) continue;
            auto parked = m_parkedRows.find(*it);
            // Taking the entry out of the map hands the cells back to the model; left in both,
            // they would be deleted twice.
            if (parked != m_parkedRows.end()) {
                rows.append(parked.value());
                m_parkedRows.erase(parked);
            } else {
                // Reached by a row that came in while its kind was hidden and so has had no cells
                // yet.
                rows.append((*it)->toRowItems());
            }
        }
        return rows;
    });
}

void alarm_tablemodel::dropParkedRows()
{
    // Parked cells belong to this map and to no model, so nobody else would delete them.
    for (const AlarmItemModel::Row& row : qAsConst(m_parkedRows)) qDeleteAll(row);
    m_parkedRows.clear();
}

void alarm_tablemodel::refresh()
{
    // Parked cells hold texts from before the change that led here, such as a picture still
    // awaited, so they are dropped and built anew when next shown.
    dropParkedRows();
    // Must agree with the number of cells that toRowItems gives for the same login type.
    const int columns = Model_ServiceLocator::vn_nLoginType == 0 ? 6 : 4;
    QStringList headers;
    for (int column = 0; column < columns; ++column) headers << LoadStringFromID(kHeaderTexts[column]);
    // Newest first, as each row went in at the top.
    QList<QList<QStandardItem*>> rows;
    rows.reserve(m_items.size());
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        if (m_showTypes.contains((*it)->alarmType())) rows.append((*it)->toRowItems());
    }
    m_pModel->resetRows(headers, rows);
}

void alarm_tablemodel::RefreshTable()
{
    refresh();
    // Sent after the reset so that the view can set its column widths again.
    emit SetTableColumnWidth();
}

void alarm_tablemodel::applyRowLimit()
{
    // The bound counts every row object, shown or hidden by the kind filter: hidden kinds
    // must not let the list grow without end.
    if (m_items.size() < kMaxRows) return;
    // One row goes per call and callers add at most one afterwards, so the list stays at kMaxRows.
    // Its cells are removed before the delete, as the first one points to the row.
    alarm_modelitem* oldest = m_items.takeFirst();
    // Shown, it is the bottom row (rows are newest first); hidden, it has no row.
    for (int row = m_pModel->rowCount() - 1; row >= 0; --row) {
        const QStandardItem* cell = m_pModel->item(row, 0);
        if (cell != nullptr && cell->data(Qt::UserRole + 1).value<alarm_modelitem*>() == oldest) {
            m_pModel->removeRow(row);
            break;
        }
    }
    const quint64 gone = oldest->id;
    // Any answer still on its way for this row is dropped.
    withdrawCaptures([gone](quint64 rowId, const vnChannelData*) { return rowId == gone; });
    // For a row that was not parked, take() gives an empty list and nothing is deleted.
    qDeleteAll(m_parkedRows.take(oldest));
    delete oldest;
}

void alarm_tablemodel::insertRow(alarm_modelitem* row)
{
    // Index 0 is the top, which keeps the newest row first.
    m_pModel->insertRow(0, row->toRowItems());
}

void alarm_tablemodel::addAlarm(DeviceIteminfo* realDev, AlarmCache dataPtr, SqlStatement& sql)
{
    // The row has no parent: until it is appended to m_items, each early return must delete it.
    auto* row = new alarm_modelitem(realDev, dataPtr, nullptr);
    if (!row->valid) {
        delete row;
        return;
    }
    // Picture answers are matched by this number rather than by address, since a deleted row's
    // address can be used again.
    row->id = m_nextRowId++;
    // Handed out for the caller to run; on an invalid row the caller's statement is left as it
    // was.
    sql = row->logSql;
    applyRowLimit();
    vnChannelData* channel = alarm_modelitem::getChannel(realDev, dataPtr.chNo);
    // A disk alarm can be valid without a channel, but the linkage and the signal below need one,
    // so such a row ends here.
    if (channel == nullptr) {
        delete row;
        return;
    }

    const int group = row->alarmType();
    VNChannelAlarmConfig* config = nullptr;
    bool linkable = false;
    if (group == ALARM_MOTION || group == ALARM_IO || group == ALARM_VIDEO_LOSS || group == ALARM_PIR) {
        config = vnChannelAlarm::findRow(channel->m_nID, group);
        // Set even when no settings row exists. The actions below need the row, but the sound does
        // not.
        linkable = true;
    } else if (group == ALARM_INTELLIGENT) {
        config = vnChannelAlarm::findRow(channel->m_nID, ALARM_INTELLIGENT);
        // Intelligent kinds share one settings row and have a bit each. For ALARM_SOD the test is
        // against 1 << 2 = 4, so an IntelligentBit of 6 passes and one of 2 does not.
        linkable = config != nullptr && (config->IntelligentBit & (1 << intelligentBitOf(row->type))) != 0;
    }

    // Only a start triggers anything. An end alarm does not stop a recording or popup; their
    // timers do.
    if (linkable && config != nullptr && row->state == 1) {
        // A reference into the map, so the new object is stored by the assignment itself. The
        // entry is kept for later alarms of the channel.
        _AlarmProcess_s*& process = m_processes[channel];
        if (process == nullptr) process = new _AlarmProcess_s;
        QElapsedTimer spent;
        if (config->TriggerCapture) {
            spent.start();
            processAlarmCapture(channel, row);
            qDebug() << "capture time:" << spent.elapsed() << "ch:" << channel->itemName();
        }
        if (config->TriggerRecord) processAlarmRecord(channel, process, row);
        DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
        if (config->TriggerPopup && distributor->isAlarmPopupOn()) {
            spent.start();
            processAlarmPopup(channel, process, row);
            qDebug() << "pop time:" << spent.elapsed() << channel->itemName();
        }
    }

    // Appended after the linkage, so picRequested, recPath and recFailed are set when the cells
    // are built.
    m_items.append(row);
    if (m_showTypes.contains(group)) {
        insertRow(row);
        // Sound is the default: only a settings row under a local login with TriggerSound off
        // silences the alarm.
        const bool soundLinked =
            config == nullptr || Model_ServiceLocator::vn_nLoginType != 0 || config->TriggerSound;
        // While one sound is pending others are ignored, so a burst of alarms plays once, with the
        // sound of the first. An alarm hidden by the filter makes none.
        if (linkable && !m_bSoundPending && row->state == 1
            && DevMsgDistributor::getmsgDistributor()->getAlarmSoundSwitch() && soundLinked) {
            m_soundType = row->type;
            m_pSoundTimer->start();
            m_bSoundPending = true;
        }
    }
    // Sent for hidden rows too, and after the row is complete.
    emit sendAlarmInfoForEmap(row, channel->m_nID);
}

void alarm_tablemodel::addCurDevJsonAlarm(DeviceIteminfo* dev, AlarmCache dataPtr)
{
    if (dev == nullptr) return;
    // JSON rows get no picture, recording, popup or sound, so the filter is the only thing checked
    // after they are stored.
    auto* row = new alarm_modelitem(dev, dataPtr, nullptr);
    if (!row->valid) {
        delete row;
        return;
    }
    applyRowLimit();
    m_items.append(row);
    if (m_showTypes.contains(ALARM_JSON)) insertRow(row);
}

void alarm_tablemodel::processAlarmCapture(vnChannelData* channel, alarm_modelitem* row)
{
    // The worker gets copies only: the tree, the device and the row belong to the GUI thread,
    // which may delete them while the request runs. The device is named by its facade's
    // handle, and the answer comes back here by row id.
    DeviceIteminfo* device = channel->getDevice();
    const devBase* facade = device != nullptr ? device->m_dev : nullptr;
    if (facade == nullptr) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString refusal = FileSearch::folderRefusal(FileSearch::AlarmCapture, now);
    // Checked before the device is asked, so the user learns the cause and no request is posted
    // that could not be saved.
    if (!refusal.isEmpty()) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << refusal;
        return;
    }
    const QString path = FileSearch::getCaptureFileName(now, channel, FileSearch::AlarmCapture, true, false);
    if (path.isEmpty()) return;  // no picture will come: the row says so
    QJsonObject request;
    request.insert(QStringLiteral("picture name"), path);
    request.insert(QStringLiteral("channel"), qint64(channel->m_nChannelNo));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const unsigned vendor = facade->vendor;
    void* handle = facade->device;
    // Copied here on the calling thread, so the worker does not read the static hook while
    // setCaptureCall may be replacing it.
    CaptureCall call = captureCall();
    if (!call) call = [](unsigned v, void* d, const QByteArray& j) { return qt_capture_picture_from_device(v, d, j.constData()); };

    PendingCapture pending;
    pending.rowId = row->id;
    pending.channel = channel;
    // Shared by the pending entry and the posted request, so either may end first. It is atomic
    // because one thread clears it and another reads it.
    pending.wanted = std::make_shared<std::atomic<bool>>(true);
    m_pendingCaptures.append(pending);
    // Makes the row show the waiting text; a return above leaves it at the text for no picture.
    row->picRequested = true;
    const quint64 rowId = row->id;
    const std::shared_ptr<std::atomic<bool>> wanted = pending.wanted;
    m_pCaptureWorker->postWork([this, call, vendor, handle, json, path, rowId, wanted] {
        // A request withdrawn while waiting in the queue is skipped without troubling the device.
        // One already running is not interrupted, and its answer is dropped in pictureTaken.
        if (!wanted->load()) return;
        const bool taken = call(vendor, handle, json) >= 0;
        // The list ends this worker before it goes, so `this` outlives the post.
        QMetaObject::invokeMethod(
            this, [this, rowId, path, taken] { pictureTaken(rowId, path, taken); }, Qt::QueuedConnection);
    });
}

void alarm_tablemodel::pictureTaken(quint64 rowId, const QString& path, bool taken)
{
    // Stays false when no entry is found, which is the case for a withdrawn request, since
    // withdrawing also erases its entry.
    bool wanted = false;
    for (int i = 0; i < m_pendingCaptures.size(); ++i) {
        if (m_pendingCaptures[i].rowId == rowId) {
            wanted = m_pendingCaptures.takeAt(i).wanted->load();
            break;
        }
    }
    if (!wanted) return;
    if (!taken) {
        // The device says only that it failed; a trial write of the same name finds the cause.
        const QString cause = FileSearch::fileProblem(path);
        if (!cause.isEmpty()) {
            if (Model_MsgHelper* msg = Msg()) {
                *msg << ToastKind::Failure << LoadStringFromID(kCaptureFailedBecauseToast).arg(cause);
            }
        }
    }
    for (alarm_modelitem* item : qAsConst(m_items)) {
        if (item->id == rowId) {
            // An empty path marks the failure, which turns the waiting text into the one for no
            // picture.
            item->RecUpdataTab(taken ? path : QString());
            return;
        }
    }
}

// Works on both ends of a request: the cleared flag stops one that has not begun, and the erased
// entry makes pictureTaken ignore an answer already queued. The callers in this class compare the
// channel pointer without following it.
void alarm_tablemodel::withdrawCaptures(const std::function<bool(quint64 rowId, const vnChannelData* channel)>& gone)
{
    for (auto it = m_pendingCaptures.begin(); it != m_pendingCaptures.end();) {
        if (gone(it->rowId, it->channel)) {
            it->wanted->store(false);
            it = m_pendingCaptures.erase(it);
        } else {
            ++it;
        }
    }
}

void* alarm_tablemodel::getStream(vnChannelData* channel)
{
    // Null here, or from the device, tells the caller that there is no stream to record.
    devBase* facade = facadeOf(channel);
    if (facade == nullptr) return nullptr;
    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(channel->m_nChannelNo));
    request.insert(QStringLiteral("stream type"), streamTypeText(channel->m_nStreamType));
    request.insert(QStringLiteral("auto connect"), true);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return facade->startPreview(makeStreamParams(this, this, json.constData()));
}

QString alarm_tablemodel::record(vnChannelData* channel, void* stream)
{
    devBase* facade = facadeOf(channel);
    if (facade == nullptr) return QString();
    const QDateTime now = QDateTime::currentDateTime();
    const QString refusal = FileSearch::folderRefusal(FileSearch::AlarmRecord, now);
    if (!refusal.isEmpty()) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << refusal;
        return QString();
    }
    const QString path = FileSearch::getRecordFileName(now, channel, FileSearch::AlarmRecord, false);
    if (path.isEmpty()) return QString();
    // The picture takes the recording's name with another ending: "a.avi" gives "a.png", and a
    // name without a dot just gets ".png" added.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString picture = (dot < 0 ? path : path.left(dot)) + QStringLiteral(".png");
    QJsonObject request;
    request.insert(QStringLiteral("file name"), path);
    request.insert(QStringLiteral("picture name"), picture);
    request.insert(QStringLiteral("max single file size"), Model_ServiceLocator::getVideoMaxSize());
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // Only a negative result counts as failure. The cause is then sought by checking the file, and
    // the general text is used if none is found.
    if (facade->startRecord(stream, json.constData()) < 0) {
        const QString cause = FileSearch::fileProblem(path);
        if (Model_MsgHelper* msg = Msg()) {
            *msg << ToastKind::Failure
                 << (cause.isEmpty() ? LoadStringFromID(kRecordFailedToast)
                                     : LoadStringFromID(kRecordFailedBecauseToast).arg(cause));
        }
        return QString();
    }
    return path;
}

void alarm_tablemodel::processAlarmRecord(vnChannelData* channel, _AlarmProcess_s* process, alarm_modelitem* row)
{
    // The channel is already recording: the row shares that file and the timer starts over. With a
    // linkage time of 30 seconds, an alarm 20 seconds in makes the recording last 50. A filled
    // name implies a timer, as the code below sets both or neither.
    if (!process->recordName.isEmpty()) {
        row->recPath = process->recordName;
        process->recordTimer->start(m_linkageMs);
        return;
    }
    if (process->stream == nullptr) {
        process->stream = getStream(channel);
        if (process->stream == nullptr) return;
    }
    process->recordName = record(channel, process->stream);
    if (process->recordName.isEmpty()) {
        // A session that records nothing is closed at once, so the next alarm tries again.
        if (devBase* facade = facadeOf(channel)) facade->stopPreview(process->stream);
        process->stream = nullptr;
        row->recFailed = true;
        return;
    }
    // Made on the first recording and again after each stop, because stopRecord gives the old one
    // up.
    if (process->recordTimer == nullptr) {
        process->recordTimer = new QTimer;
        process->recordTimer->setSingleShot(true);
        connect(process->recordTimer, &QTimer::timeout, this, &alarm_tablemodel::stopRecord);
    }
    process->recordTimer->start(m_linkageMs);
    row->recPath = process->recordName;
}

void alarm_tablemodel::processAlarmPopup(vnChannelData* channel, _AlarmProcess_s* process, alarm_modelitem* row)
{
    // Without a main window there is nothing to show the popup with.
    if (Model_ServiceLocator::m_hMainWnd == nullptr) return;
    // An open dialog holds the popup back; it is skipped, not shown later.
    if (Dialog_Base::m_wincount > 0) {
        qDebug() << "dailog count:" << Dialog_Base::m_wincount;
        return;
    }
    // Works on a copy, so replacing the hooks during the call does not destroy the one that is
    // running.
    const PopupHooks hooks = popupHooks();
    if (!hooks.show) return;
    hooks.show(channel, row);
    if (process->popupTimer == nullptr) {
        process->popupTimer = new QTimer;
        process->popupTimer->setSingleShot(true);
        connect(process->popupTimer, &QTimer::timeout, this, &alarm_tablemodel::onTimeoutPopup);
    }
    // Starting a running timer resets it, so repeated alarms keep the popup open.
    process->popupTimer->start(m_linkageMs);
}

alarm_tablemodel::_AlarmProcess_s* alarm_tablemodel::processOfTimer(QObject* timer, vnChannelData** channel)
{
    for (auto it = m_processes.begin(); it != m_processes.end(); ++it) {
        _AlarmProcess_s* process = it.value();
        // The null test matters: a process without timers holds null pointers, which a null sender
        // would otherwise match.
        if (timer != nullptr && (process->recordTimer == timer || process->popupTimer == timer)) {
            *channel = it.key();
            return process;
        }
    }
    return nullptr;
}

void alarm_tablemodel::stopRecord()
{
    vnChannelData* channel = nullptr;
    _AlarmProcess_s* process = processOfTimer(sender(), &channel);
    // No owner means that the process was already removed, so nothing is left to stop.
    if (process == nullptr) return;
    if (devBase* facade = facadeOf(channel)) {
        // The recording runs on the preview stream, so it is ended before the stream is closed.
        facade->stopRecord(process->stream);
        facade->stopPreview(process->stream);
    }
    process->recordTimer->stop();
    // This runs inside the timer's own signal, where deleting it directly would pull the object
    // away under its caller.
    process->recordTimer->deleteLater();
    process->recordTimer = nullptr;
    // Name and stream are cleared together, so the channel's next alarm opens a new stream and a
    // new file.
    process->recordName.clear();
    process->stream = nullptr;
}

void alarm_tablemodel::onTimeoutPopup()
{
    vnChannelData* channel = nullptr;
    _AlarmProcess_s* process = processOfTimer(sender(), &channel);
    if (process == nullptr) return;
    process->popupTimer->stop();
    process->popupTimer->deleteLater();
    process->popupTimer = nullptr;
    const PopupHooks hooks = popupHooks();
    // The timeout calls the stop hook, while the removal of a channel calls the close hook
    // instead.
    if (hooks.stop) hooks.stop(channel);
}

void alarm_tablemodel::delayalarm()
{
    emitAlarmSound(m_soundType);
    m_pSoundTimer->stop();
    // From here on the next alarm may start a sound again.
    m_bSoundPending = false;
}

void alarm_tablemodel::emitAlarmSound(int type)
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings == nullptr) return;
    QString file;
    // Works on the group, so related kinds share a file. Those without a case, the intelligent
    // ones among them, fall to the motion sound.
    switch (alarmGroupOf(type)) {
    case ALARM_IO: file = settings->soundAlarminput.value(); break;
    case ALARM_VIDEO_LOSS:
    case ALARM_PIR: file = settings->soundVideoexception.value(); break;
    default: file = settings->soundMotiondetection.value(); break;
    }
    vn::audio::GetAlarmSound()->Play(file.toStdString());
}

void alarm_tablemodel::stopAlarmProcess(vnChannelData* channel, _AlarmProcess_s*& process)
{
    if (process == nullptr) return;
    // A popup alone leaves the stream null, so there may be nothing to stop on the device.
    if (devBase* facade = facadeOf(channel); facade != nullptr && process->stream != nullptr) {
        facade->stopRecord(process->stream);
        facade->stopPreview(process->stream);
    }
    delete process->recordTimer;
    if (process->popupTimer != nullptr) process->popupTimer->disconnect(this);
    delete process->popupTimer;
    const PopupHooks hooks = popupHooks();
    // Called whether or not a popup was shown, so the hook must cope with a channel that has none.
    if (hooks.close) hooks.close(channel);
    delete process;
    // Clears the caller's map slot through the reference; the caller then erases the entry.
    process = nullptr;
}

void alarm_tablemodel::processDelRealDev(DeviceIteminfo* dev)
{
    if (dev == nullptr) return;
    for (auto it = m_processes.begin(); it != m_processes.end();) {
        vnChannelData* channel = it.key();
        if (channel != nullptr && channel->m_nDeviceID == dev->ID) {
            stopAlarmProcess(channel, it.value());
            // erase returns the next entry, as the iterator just used is no longer valid.
            it = m_processes.erase(it);
        } else {
            ++it;
        }
    }
}

void alarm_tablemodel::processDelGroupChannel(vnChannelData* channel)
{
    // Comes before the return below, because a channel may await a picture without being in
    // m_processes under a running action, and the pending entry would keep a pointer to a deleted
    // channel.
    withdrawCaptures([channel](quint64, const vnChannelData* of) { return of == channel; });
    auto it = m_processes.find(channel);
    if (it == m_processes.end()) return;
    stopAlarmProcess(channel, it.value());
    m_processes.erase(it);
}

void alarm_tablemodel::clearList()
{
    // The model is emptied before the rows are deleted, since its cells point to them. Recordings
    // and popups under way are left to their timers.
    m_pModel->clear();
    dropParkedRows();
    withdrawCaptures([](quint64, const vnChannelData*) { return true; });
    qDeleteAll(m_items);
    m_items.clear();
    // With no rows left this only puts the headers back.
    refresh();
    emit clearAllAlarmForEmap();
}

void alarm_tablemodel::StopAlarmPic()
{
    m_bPicStopped = true;
    // Pending entries stay listed and the thread is not ended here; the destructor does both.
    m_pCaptureWorker->stopWork();
}
