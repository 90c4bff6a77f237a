/*
 * Recovers missing start and end times of record files by asking the device layer, one file after
 * the other, on a worker thread. Both repairs run as numbered passes: beginPass() hands out number
 * and stop flag, the posted job checks the flag between files, and its end signal brings control
 * back to this object's thread. There takeFinishedPass() accepts the signal only for the pass
 * still awaited, and the worker thread is ended. The start-up repair goes on to write the index,
 * whereas the playback repair just reports.
 */
#include "repairRecFile.h"

#include <QDebug>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>

#include "Model_ServiceLocator.h"
#include "RecFileInfo.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "devBase.h"
#include "vnDiskWorkThreadWrap.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr int kReplySize = 512;
constexpr unsigned int kOwnFormat = 0;

// "yyyy-MM-dd hh:mm:ss" as its fields marked UTC, like every time of the index; invalid for
// any other text.
QDateTime replyTime(const QString& text)
{
    // In "2024-03-05 10:20:30" the blank is at 10: the first 10 characters are the date, and the
    // time starts at 11.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) return QDateTime();
    const QDate date = QDate::fromString(text.left(blank), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(blank + 1), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

repairRecFile::repairRecFile(QObject* parent) : QObject(parent), m_stop(std::make_shared<std::atomic<bool>>(false))
{
    // Both end signals are emitted on the worker. Queued delivery moves the slots to this object's
    // thread, where they may wait for the worker to end.
    connect(this, &repairRecFile::repairFishSig, this, &repairRecFile::repairFishSlot, Qt::QueuedConnection);
    connect(this, &repairRecFile::repairNullFsFishSig, this, &repairRecFile::repairNullFsFishSlot, Qt::QueuedConnection);
}

repairRecFile::~repairRecFile()
{
    // Has to come first: it waits for the worker, which may still be reading entries of
    // m_nullFiles.
    stopRepairFile();
    qDeleteAll(m_nullFiles);
}

quint64 repairRecFile::beginPass(StopFlag& stop)
{
    // Numbers start at 1, which leaves 0 free to mean that no pass is awaited.
    m_pass = ++m_lastPass;
    stop = m_stop;
    return m_pass;
}

// Example: pass 4 ends just as it is stopped and pass 5 begins. The late signal finds 4 in
// m_finishedPass but 5 in m_pass, and is ignored.
bool repairRecFile::takeFinishedPass()
{
    // A pass ends by itself once; an end signal of a stopped or superseded pass is dropped.
    if (m_pass == 0 || m_finishedPass.load() != m_pass) return false;
    m_finishedPass.store(0);
    m_pass = 0;
    return true;
}

void repairRecFile::stopRepairFile()
{
    m_pass = 0;
    // Raised before exitThread() waits, otherwise the wait would last for all remaining files
    // instead of just the current one.
    m_stop->store(true);
    // Passes posted from now on watch a fresh flag; those posted before stay stopped even if
    // their job is still queued when the thread starts again.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    if (m_pRepairThread != nullptr) m_pRepairThread->exitThread();
}

bool repairRecFile::readTimes(const QByteArray& reply, VNLocalRecordFileInfo& file)
{
    const QJsonObject times = QJsonDocument::fromJson(reply).object();
    if (times.isEmpty()) return false;
    file.StartTime = replyTime(times.value(QStringLiteral("begin time")).toString());
    file.EndTime = replyTime(times.value(QStringLiteral("end time")).toString());
    return true;
}

bool repairRecFile::readFileTimes(VNLocalRecordFileInfo& file)
{
    char reply[kReplySize] = {};
    const QByteArray path = file.filePath.toUtf8();
    // Any result but 0 means that no times were read, and file keeps the ones it had.
    if (devBase::getLocalPlayTime(kOwnFormat, path.constData(), reply, kReplySize) != 0) return false;
    // The length is capped at the buffer size, so a reply that fills all 512 bytes without a
    // terminator is not read past its end.
    return readTimes(QByteArray(reply, int(qstrnlen(reply, kReplySize))), file);
}

void repairRecFile::ensureThread()
{
    if (m_pRepairThread == nullptr) m_pRepairThread = new vnDiskWorkThreadWrap(this);
    // Interval 0 with an empty job starts a thread without a timer that serves posted passes only.
    // startWork() must not be called on a running thread, hence the check.
    if (!m_pRepairThread->isThreadRun()) m_pRepairThread->startWork(0, [] {}, false);
}

void repairRecFile::repairLocalRecFiles()
{
    qDeleteAll(m_nullFiles);
    m_nullFiles.clear();
    VNLocalRecordFileInfoTable table;
    // The search answers with an event to this object; customEvent() then carries on with the
    // filled list.
    table.searchAllNullRecFile(this, m_nullFiles, m_tableName);
}

void repairRecFile::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(VNLocalRecordFileInfoTable::kDayEventType)) repairLocalRecFileInfo();
}

void repairRecFile::repairLocalRecFileInfo()
{
    const int count = m_nullFiles.size();
    if (count == 0) {
        emit sendRepairFishToUI();
        return;
    }
    emit repairNullFsCount(count);
    ensureThread();
    StopFlag stop;
    const quint64 pass = beginPass(stop);
    // The job holds its own share of the flag, so it goes on watching the one it was posted with
    // after stopRepairFile() has put a new one into m_stop.
    m_pRepairThread->postWork([this, stop, pass] {
        if (stop->load()) return;
        int repaired = 0;
        for (VNLocalRecordFileInfo* file : qAsConst(m_nullFiles)) {
            if (stop->load()) return;
            if (file->bComplete) continue;
            // Finished in place first, so that the file keeps its times for every reader.
            if (vn_repair_record_file(file->filePath.toUtf8().constData()) != 0) {
                qWarning() << "repair: could not finish" << file->filePath;
            }
            if (readFileTimes(*file) && file->StartTime.isValid() && file->EndTime.isValid()) {
                // Counts repaired files only: with 5 files of which one stays unreadable, the last
                // number sent is 4.
                emit repairCurNullFsNumber(++repaired);
                file->bComplete = true;
            }
        }
        // Stored before the signal: in the other order the slot could still see the old number and
        // drop the end of this pass.
        m_finishedPass.store(pass);
        emit repairNullFsFishSig();
    });
}

void repairRecFile::repairNullFsFishSlot()
{
    if (!takeFinishedPass()) return;
    // Once this returns the worker is done with m_nullFiles, so the list can be read and freed
    // here.
    if (m_pRepairThread != nullptr) m_pRepairThread->exitThread();
    QList<RecFileInfo> updates;
    for (VNLocalRecordFileInfo* file : qAsConst(m_nullFiles)) {
        // A file whose times could not be read gets no update, so its index row stays as it is.
        if (!file->bComplete) continue;
        RecFileInfo info;
        info.tableName = m_tableName;
        info.fileId = file->ID;
        info.startTime = file->StartTime;
        info.endTime = file->EndTime;
        updates.append(info);
    }
    qDeleteAll(m_nullFiles);
    m_nullFiles.clear();
    VNLocalRecordFileInfoTable table;
    table.updateRecordFile(updates);
    emit sendRepairFishToUI();
}

void repairRecFile::repairFile(QList<VNLocalRecordFileInfo*>& files, QDateTime& begin, QDateTime& end)
{
    ensureThread();
    QList<VNLocalRecordFileInfo*>* list = &files;
    // The searched range by its wall-clock fields, as the file times are read.
    const QDateTime from = VNLocalRecordFileInfo::indexTime(begin);
    // Converted copies go into the job, since begin and end belong to the caller and may be gone
    // when the pass runs.
    const QDateTime to = VNLocalRecordFileInfo::indexTime(end);
    StopFlag stop;
    const quint64 pass = beginPass(stop);
    m_pRepairThread->postWork([this, list, from, to, stop, pass] {
        // A stopped pass may already have lost its list: it looks at nothing more.
        for (int i = 0; !stop->load() && i < list->size(); ++i) {
            VNLocalRecordFileInfo* file = list->at(i);
            if (file->bComplete || Model_ServiceLocator::getFileFactoryType(file->filePath) != 0) continue;
            // The file has to lie wholly within the range. For 10:00 to 12:00, a file from 09:50
            // to 10:20 receives its times but does not become complete.
            if (readFileTimes(*file) && file->StartTime.isValid() && file->EndTime.isValid()
                && from <= file->StartTime && file->EndTime <= to) {
                file->bComplete = true;
            }
        }
        if (stop->load()) return;
        m_finishedPass.store(pass);
        emit repairFishSig();
    });
}

void repairRecFile::repairFishSlot()
{
    if (!takeFinishedPass()) return;
    qDebug() << "repair file end";
    if (m_pRepairThread != nullptr) m_pRepairThread->exitThread();
    emit sendRepairFishToUI();
}
