/*
 * Runs scheduled recording: a periodic pass on the disk worker walks the channels, asks each one's
 * strategy whether to record now, and starts, switches or stops its file. A channel first gets a
 * preview stream, then a file on that stream, then a row in the index; stopping undoes this in the
 * order file, times, stream. The stream, file and result maps are keyed by channel and changed
 * under the operating model's m_mutex. A change of save folder stops every stream and runs a pass
 * at once, and each outcome goes out as a state signal.
 */
#include "VNLocalRecordOperator.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include "DeviceIteminfo.h"
#include "FileSearch.h"
#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfosMng.h"
#include "VNLocalRecordStrategy.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "localrecordscheduleModelMng.h"
#include "vnChannelData.h"
#include "vnDiskWorkThreadWrap.h"
#include "vnLocalDiskMng.h"
#include "vnLocalRecDiskModel.h"

vnDiskWorkThreadWrap* VNLocalRecordOperator::m_pRecordThreadWrap = nullptr;

namespace {

constexpr int kMaxSingleFileSizeMiB = 4096;
constexpr int kChannelOnline = 2;
// Read when RecordScheRun starts the worker, so a new interval has to be set before that call.
int s_passIntervalMs = VNLocalRecordOperator::kPassIntervalMs;

LocalRecOperatModel* model()
{
    return LocalRecOperatModel::getLocalReModel();
}

// Null when the channel, its device or the device's facade is absent, so callers need a single
// test.
devBase* facadeOf(vnChannelData* channel)
{
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    return device != nullptr ? device->m_dev : nullptr;
}

}  // namespace

VNLocalRecordOperator::VNLocalRecordOperator(QObject* parent) : QObject(parent)
{
    // The state reports travel queued to the channel model.
    qRegisterMetaType<vnChannelData*>("vnChannelData*");
    connect(this, &VNLocalRecordOperator::SigMsgDiskFull, this, [] { *Msg() << ToastKind::Failure << LoadStringFromID(1125); });
}

VNLocalRecordOperator* VNLocalRecordOperator::getLocalRecOperator()
{
    static VNLocalRecordOperator* s_operator = new VNLocalRecordOperator(nullptr);
    return s_operator;
}

void VNLocalRecordOperator::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// The schedule test, the file switching and the file names all take their time from here, so an
// injected clock moves them together.
QDateTime VNLocalRecordOperator::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void VNLocalRecordOperator::setIndexInsert(IndexInsert insert)
{
    m_indexInsert = std::move(insert);
}

void VNLocalRecordOperator::report(vnChannelData* channel, int state)
{
    emit localRecordStatusChanegeReq(channel, state);
}

void VNLocalRecordOperator::RecordScheRun()
{
    // Created once and kept, so a repeated call starts work on the same wrapper; the unique
    // connection likewise keeps the folder handler from running twice per change.
    if (m_pRecordThreadWrap == nullptr) m_pRecordThreadWrap = new vnDiskWorkThreadWrap(this);
    // Delivered to the engine's (the GUI) thread: the handler takes the save-path lock after
    // letting go of the channel lock, which the disk worker would take the other way round.
    connect(vnLocalDiskMng::getInstance(), &vnLocalDiskMng::diskPathChange, this,
            &VNLocalRecordOperator::diskPathChange, Qt::UniqueConnection);
    m_pRecordThreadWrap->startWork(s_passIntervalMs,
                                   [this] {
                                       // Held for the whole pass. RecordScheManger takes no
                                       // m_mutex itself, because diskPathChange calls it with the
                                       // mutex already held.
                                       QMutexLocker lock(&model()->m_mutex);
                                       RecordScheManger();
                                   },
                                   true);
}

void VNLocalRecordOperator::setPassIntervalMs(int ms)
{
    s_passIntervalMs = ms;
}

void VNLocalRecordOperator::RecordScheManger()
{
    // Iterating over a copy keeps the loop valid if the model's map changes during the pass.
    const QMap<quint64, vnChannelData*> channels = model()->m_channels;
    bool online = false;
    for (vnChannelData* channel : channels) {
        if (channel == nullptr) continue;
        DeviceIteminfo* device = channel->getDevice();
        if (device == nullptr) continue;
        if (device->m_relayMode == 1) {
            report(channel, kRelay);
            continue;
        }
        if (device->m_paramWrap != nullptr && device->m_paramWrap->isWirelessDev()) {
            report(channel, kWireless);
            continue;
        }
        if (channel->m_localRecStarted) {
            // The cast through qint64 keeps the sign of a negative id, so -1 becomes
            // 18446744073709551615. A missing strategy, one of another record type and a time slot
            // that is switched off all give non-zero and stop the channel.
            if (checkChannelNeedStartOrStopRecord(quint64(qint64(channel->m_nLocalRecordStrategy))) != 0) {
                stopRecord(channel, kOutOfSchedule, true, false);
                report(channel, kOutOfSchedule);
            } else {
                startRecord(channel);
            }
        }
        // Also reached for channels that are not started; without an open stream and file it
        // returns at once. A file opened a moment ago by startRecord is normally too young to be
        // switched.
        switchRecordFileForChannel(channel);
        if (m_recordFiles.contains(channel) && device->getChState(int(channel->m_nChannelNo)) == kChannelOnline)
            online = true;
    }
    m_lastIsRecord = online;
    model()->noteStartedRows();
}

int VNLocalRecordOperator::checkChannelNeedStartOrStopRecord(quint64 strategyId)
{
    localrecordscheduleModelMng* mng = Model_ServiceLocator::getLocalRecSchMng();
    if (mng == nullptr) return -1;
    const QDateTime time = now();
    const int cell = VNLocalRecordStrategy::cellOf(time.date().dayOfWeek(), time.time().hour(), time.time().minute());
    // The schedule page changes and deletes strategies on the GUI thread under this mutex.
    QMutexLocker lock(&mng->m_mutex);
    const VNLocalRecordStrategy* strategy = mng->SearchLocalRecordStrategyById(strategyId);
    if (strategy == nullptr || strategy->RecordType != 0) return -1;
    // Left behind for getPreviewStream, which runs later in the same pass for this channel. The
    // check must therefore come directly before startRecord, or the stream would be opened with
    // another channel's type.
    m_streamType = strategy->LocalRecordStreamType;
    // Bit 0 of the slot's cell decides: set gives 0, meaning record, and clear gives -1.
    return (strategy->plan()[cell] & 1) != 0 ? 0 : -1;
}

void VNLocalRecordOperator::startRecord(vnChannelData* channel)
{
    devBase* facade = facadeOf(channel);
    if (facade == nullptr) return;
    // An offline channel is reported, but its stream and file stay as they are; once it is online
    // again the pass goes on with the same handle.
    if (channel->getDevice()->getChState(int(channel->m_nChannelNo)) != kChannelOnline) {
        report(channel, kOffline);
        return;
    }
    // Called on each pass for a started channel. With a file already open record returns without
    // doing anything, and with a stream but no file it tries again to open one.
    if (m_streamHandles.contains(channel)) record(facade, channel);
    else getPreviewStream(facade, channel);
}

void VNLocalRecordOperator::getPreviewStream(devBase* facade, vnChannelData* channel)
{
    DeviceIteminfo* device = channel->getDevice();
    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(channel->m_nChannelNo));
    request.insert(QStringLiteral("stream type"), m_streamType != 0 ? QStringLiteral("sub stream") : QStringLiteral("main stream"));
    request.insert(QStringLiteral("auto connect"),
                   device != nullptr && device->m_paramWrap != nullptr
                       && device->m_paramWrap->isSupportAutoConnect(channel->m_nChannelNo));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // The parameters point into the json array, which therefore has to stay alive until
    // startPreview returns.
    void* handle = facade->startPreview(makeStreamParams(this, channel, json.constData()));
    if (handle == nullptr) {
        report(channel, kNoStream);
        return;
    }
    // The handle must be stored before record is called, since record looks it up there and gives
    // up without it.
    m_streamHandles.insert(channel, handle);
    record(facade, channel);
}

void VNLocalRecordOperator::record(devBase* facade, vnChannelData* channel)
{
    const QDateTime time = now();
    // One file per channel: a second start on the same stream would lose track of the file still
    // open. Anyone replacing a file has to remove its m_recordFiles entry first.
    if (!m_streamHandles.contains(channel) || m_recordFiles.contains(channel)) return;
    QString name = getFileName(channel, time, model()->m_recordDir);
    if (name.isEmpty()) {
        report(channel, kNoFileName);
        return;
    }
    // Done before the name is used, so that the device, the index and m_recordFiles hold the same
    // spelling.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QJsonObject request;
    request.insert(QStringLiteral("file name"), name);
    request.insert(QStringLiteral("max single file size"), kMaxSingleFileSizeMiB);
    // The file's frames count from the wall clock that named it, whatever clock the device
    // stamps them with, so that name, index and content read the same times.
    request.insert(QStringLiteral("first frame time"), qint64(FileSearch::changeQDateTimeToQuint64(time)));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const int result = facade->startRecord(m_streamHandles.value(channel), json.constData());
    if (result == 0) {
        // A file the index does not hold is not found by any search: say so instead of
        // "recording"; the next file is entered afresh.
        bool indexed = false;
        if (m_indexInsert) {
            indexed = m_indexInsert(channel, name);
        } else if (VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles()) {
            VNLocalRecordFileInfo* row = index->addRecordFile(channel, name);
            indexed = row != nullptr;
            // The row belongs to this call and its existence is all that matters here; the index
            // keeps its own note of table and ID for the stop.
            delete row;
        }
        if (indexed) m_unindexed.remove(channel);
        else m_unindexed.insert(channel);
        report(channel, indexed ? kRecording : kNotIndexed);
        // The file counts as open even when it was not indexed, so it is still switched and
        // stopped normally. The start time kept here drives the switch and the end time worked out
        // in saveStopTimes.
        m_recordFiles.insert(channel, qMakePair(time, name));
    }
    // Failures are stored too: stopRecord then skips the device's stop call. As no open file was
    // noted, the next pass tries again on the same stream.
    m_recordResults.insert(channel, result);
}

QString VNLocalRecordOperator::getFileName(vnChannelData* channel, const QDateTime& time, QString folder)
{
    if (channel == nullptr) return QString();
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const int recordType = settings != nullptr ? settings->fileRecordType.value() : VNAppSettings::kDefaultRecordType;
    return makeFileName(channel->m_nID, channel->itemName(), Model_ServiceLocator::getChFactoryType(channel), recordType,
                        time, folder);
}

// Builds the full path and creates the day folder; an empty result means no folder was given, the
// type is unknown or the folder could not be made. For example, channel 7 named "Gate:1", folder
// "D:/rec", factory 0, type 2 and 2024-03-05 14:30:09 give
// "D:/rec/20240305/7_Gate_1_20240305143009.mp4".
QString VNLocalRecordOperator::makeFileName(quint64 channelId, const QString& channelName, int factoryType,
                                            int recordType, const QDateTime& time, QString folder)
{
    if (folder.isEmpty()) return QString();
    QString extension;
    switch (recordType) {
    case 1: extension = QStringLiteral(".avi"); break;
    case 2: extension = QStringLiteral(".mp4"); break;
    case 0: {
        const VNAppSettings* settings = Model_ServiceLocator::getSettings();
        extension = settings != nullptr && settings->m_bPrivateRecordLf ? QStringLiteral(".lf") : QStringLiteral(".rf");
        break;
    }
    default: return QString();
    }
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The index derives the day table from this folder, so it must stay a plain yyyyMMdd directly
    // above the file; with another layout the row could not be inserted.
    folder += time.toString(QStringLiteral("yyyyMMdd"));
    if (!QDir().mkpath(folder)) return QString();
    folder += QLatin1Char('/');
    QString base = QString::number(channelId) + QLatin1Char('_') + channelName;
    // Applied to the base name alone, before it joins the folder, so a slash in a channel name
    // cannot open a further directory level.
    for (const QChar bad : {QChar('/'), QChar(':'), QChar('\\'), QChar('*'), QChar('<'), QChar('>'), QChar('|'),
                            QChar('"'), QChar('\n')})
        base.replace(bad, QLatin1Char('_'));
    base += QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddHHmmss"));
    if (factoryType == 1) base += QStringLiteral("_hik");
    else if (factoryType == 2) base += QStringLiteral("_dh");
    return folder + base + extension;
}

// Passes a stopped file's times to the index, queued when batch is set and written at once
// otherwise. For factory types 1 and 2 the given times are ignored: the start is the noted one and
// the end comes from the file's length. The m_recordFiles entry must still be there, so callers
// remove it afterwards.
void VNLocalRecordOperator::saveStopTimes(vnChannelData* channel, quint64 begin, quint64 end, bool batch)
{
    VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles();
    if (index == nullptr) return;
    const int factory = Model_ServiceLocator::getChFactoryType(channel);
    if (factory == 1 || factory == 2) {
        const QDateTime start = m_recordFiles.value(channel).first;
        QDateTime finish;
        if (!getFileTime(factory, m_recordFiles.value(channel).second, start, finish)) return;
        if (batch) index->addStopFiles(channel, start, finish);
        else index->updateVideoTimes(channel, start, finish);
        return;
    }
    if (batch) index->addStopFiles(channel, begin, end);
    else index->updateVideoTimes(channel, begin, end);
}

void VNLocalRecordOperator::switchRecordFileForChannel(vnChannelData* channel)
{
    localrecordscheduleModelMng* mng = Model_ServiceLocator::getLocalRecSchMng();
    if (!m_streamHandles.contains(channel) || !m_recordFiles.contains(channel) || mng == nullptr) return;
    const QDateTime time = now();
    const QDateTime started = m_recordFiles.value(channel).first;
    // A new day forces a new file, whatever the strategy says, because each file belongs to one
    // day folder and one day table. Within a day whole minutes count: with switchFileTime 30, a
    // file started at 10:00:30 is kept at 10:30:29 (1799 / 60 = 29) and switched at 10:30:30 (1800
    // / 60 = 30).
    if (started.date() == time.date()) {
        QMutexLocker lock(&mng->m_mutex);
        const VNLocalRecordStrategy* strategy = mng->SearchLocalRecordStrategyById(quint64(qint64(channel->m_nLocalRecordStrategy)));
        if (strategy == nullptr || started.secsTo(time) / 60 < strategy->switchFileTime) return;
    }
    devBase* facade = facadeOf(channel);
    if (facade == nullptr) return;
    VNRecordParam times{};
    // If the device refuses to stop, the file stays noted as open and the next pass tries again.
    if (facade->stopRecordEx(m_streamHandles.value(channel), times) != 0) return;
    saveStopTimes(channel, times.startTime, times.endTime, false);
    m_recordResults.remove(channel);
    m_recordFiles.remove(channel);
    // The stream stays open across the switch. Both entries had to go first, since record does
    // nothing while the channel has an open file.
    record(facade, channel);
}

// Ends the channel's file and stream and forgets both. The caller holds m_mutex. The code is
// reported when a recording was running and silent is false, even if the device's stop call
// failed; batch leaves the times queued for saveStopFile.
void VNLocalRecordOperator::stopRecord(vnChannelData* channel, int code, bool silent, bool batch)
{
    if (channel == nullptr) return;
    devBase* facade = facadeOf(channel);
    // The default of -1 makes a channel without a stored result count as not recording, because 0
    // means success.
    if (m_streamHandles.contains(channel) && m_recordResults.value(channel, -1) == 0 && facade != nullptr) {
        VNRecordParam times{};
        if (facade->stopRecordEx(m_streamHandles.value(channel), times) == 0)
            saveStopTimes(channel, times.startTime, times.endTime, batch);
        if (!silent) report(channel, code);
    }
    // Cleared after the times are saved, which still needs the file entry, and cleared in every
    // case, so that a later start begins afresh.
    m_recordResults.remove(channel);
    m_recordFiles.remove(channel);
    m_unindexed.remove(channel);
    if (m_streamHandles.contains(channel)) {
        // Closed after the file, which was recording from this handle. Without a facade the handle
        // is just dropped from the map.
        if (facade != nullptr) facade->stopPreview(m_streamHandles.value(channel));
        m_streamHandles.remove(channel);
    }
}

// Works out the end as start plus the length the file itself gives: 90500 ms after 10:00:00.000 is
// 10:01:30.500. When the length cannot be read, is not a number or is negative, it returns false
// and leaves end untouched.
bool VNLocalRecordOperator::getFileTime(int factoryType, QString file, QDateTime start, QDateTime& end)
{
    char text[512] = {};
    const QByteArray path = file.toUtf8();
    if (devBase::getLocalPlayTime(unsigned(factoryType), path.constData(), text, int(sizeof(text))) != 0) return false;
    const QJsonValue length = QJsonDocument::fromJson(QByteArray(text)).object().value(QStringLiteral("end time millisecond"));
    if (!length.isDouble() || length.toDouble() < 0) return false;
    end = start.addMSecs(qint64(length.toDouble()));
    return true;
}

bool VNLocalRecordOperator::isRecord()
{
    LocalRecOperatModel* m = model();
    // A pass may hold the mutex through slow device calls. Rather than wait for it, the caller
    // gets the last known answer.
    if (!m->m_mutex.tryLock()) return m_lastIsRecord;
    bool online = false;
    for (auto it = m_recordFiles.constBegin(); it != m_recordFiles.constEnd() && !online; ++it) {
        DeviceIteminfo* device = it.key()->getDevice();
        online = device != nullptr && device->getChState(int(it.key()->m_nChannelNo)) == kChannelOnline;
    }
    m_lastIsRecord = online;
    m->m_mutex.unlock();
    return online;
}

void VNLocalRecordOperator::InsertNewRow(vnChannelData* channel, int state)
{
    {
        QMutexLocker lock(&model()->m_mutex);
        // A status the channel already has is kept; the given state serves just as the first one.
        if (!model()->m_recordStatus.contains(channel)) emit localRecordStatusChanegeReq(channel, state);
    }
    // Emitted with the mutex released, so a directly connected receiver can take it.
    emit InsertChannelInfo(channel);
}

// Must run while the channel object still exists: the maps are keyed by its pointer, and isRecord
// and the passes follow those keys. Recording stops before the model lets go of the channel, all
// under one lock, so no pass can start it again in between.
void VNLocalRecordOperator::stopRecordForDelChannel(vnChannelData* channel)
{
    {
        QMutexLocker lock(&model()->m_mutex);
        stopRecord(channel, kStopped, true, false);
        model()->removeitem(channel);
    }
    LocalRecShowModel::getRecShowModel()->removeitem(channel);
}

void VNLocalRecordOperator::customEvent(QEvent* event)
{
    if (int(event->type()) != kStatusEventType) return;
    auto* data = static_cast<QDevDataEvent*>(event);
    auto* channel = static_cast<vnChannelData*>(data->user());
    const QJsonObject status =
        data->data() != nullptr ? QJsonDocument::fromJson(QByteArray(data->data())).object() : QJsonObject();
    // An event without data and text that is not a JSON object both end up as an empty object and
    // are dropped here.
    if (channel == nullptr || status.isEmpty()) return;
    const QString text = status.value(QStringLiteral("status")).toString();
    qDebug() << "recode status:" << text;
    if (text != QLatin1String("network frame arrieved")) return;
    // The pointer is only compared with the open files: a channel deleted since is not among them.
    QMutexLocker lock(&model()->m_mutex);
    // Arriving frames confirm the recording state, but a file missing from the index keeps being
    // reported as such.
    if (m_recordFiles.contains(channel)) report(channel, m_unindexed.contains(channel) ? kNotIndexed : kRecording);
}

void VNLocalRecordOperator::diskPathChange(QString newFolder)
{
    LocalRecOperatModel* m = model();
    m->m_mutex.lock();
    const bool noFolderLeft = newFolder.isEmpty();
    // A copy of the keys, because stopRecord removes entries from m_streamHandles while the loop
    // runs.
    const QList<vnChannelData*> streaming = m_streamHandles.keys();
    for (vnChannelData* channel : streaming) {
        // The times are queued instead of written one by one, so the saveStopFile call below
        // stores them in a single transaction.
        stopRecord(channel, noFolderLeft ? kNoFolder : kStopped, false, true);
        // With another folder the channels go on recording there from the pass below; with
        // none they stay stopped until the operator starts them again.
        if (noFolderLeft) channel->m_localRecStarted = false;
    }
    m->noteStartedRows();
    m_streamHandles.clear();
    // Done while m_mutex is still held, because the index manager has no lock of its own and the
    // worker's pass changes the same entries.
    if (VNLocalRecordFileInfosMng* index = Model_ServiceLocator::getLocalRecFiles()) index->saveStopFile();
    if (noFolderLeft) {
        emit SigMsgDiskFull();
        m->m_mutex.unlock();
        return;
    }
    // Set before the pass, which takes the folder from here for the files it opens.
    m->m_recordDir = newFolder;
    RecordScheManger();
    // Released before the save-path lock is taken: the disk worker takes m_mutex inside it.
    m->m_mutex.unlock();
    vnLocalRecDiskModel* savePaths = vnLocalRecDiskModel::getInstance();
    QMutexLocker saveLock(&vnLocalRecDiskModel::s_localSaveMutex);
    savePaths->SwitchPath();
}
