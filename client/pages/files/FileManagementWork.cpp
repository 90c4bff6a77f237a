#include "FileManagementWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include "DeviceIteminfo.h"
#include "FileCopyWorker.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "QDevDataEvent.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vendor_dispatch.h"
#include "vnChannelData.h"
#include "vnGroupData.h"

namespace {

constexpr int kConvertFailedTextId = 634;
constexpr int kConvertRefusedTextId = 635;
constexpr int kRemovedTextId = 636;
constexpr int kNotCopiedTextId = 1458;
constexpr int kKeptTextId = 1459;
constexpr int kNotRemovedTextId = 1460;
constexpr int kNoWorkerTextId = 1461;
constexpr int kFailedTextId = 1452;
constexpr int kConvertEndedTextId = 1791;
constexpr int kNoChannelTextId = 1792;
constexpr int kNotLoggedInTextId = 1793;
constexpr int kNotWritableTextId = 1794;
constexpr int kNotReadableTextId = 1795;
constexpr int kNotOpenedTextId = 1796;

constexpr int kPopupPicture = 1;
constexpr int kPopupRecord = 2;

// Runs on an SDK thread: hands a copy of the progress text to the GUI thread.
void convertProgress(const char* text, void* user)
{
    if (user == nullptr) return;
    QCoreApplication::postEvent(static_cast<QObject*>(user),
                                new QDevDataEvent(QEvent::Type(FileManagementWork::kConvertEventType), text, user));
}

int& silenceLimit()
{
    static int limit = FileManagementWork::kSilenceLimitMs;
    return limit;
}

QString fileNames(const QStringList& paths)
{
    QStringList shown;
    for (const QString& path : paths) shown.append(QDir::toNativeSeparators(path));
    return shown.join(QStringLiteral(", "));
}

// The text after the last "." with the dot; the whole path when it has none.
QString suffixOf(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot);
}

}  // namespace

FileManagementWork::FileManagementWork(QObject* parent) : QObject(parent)
{
    m_pWorker = new FileCopyWorker;
    VNFileSearch::registerMetaType();
    connect(m_pWorker, &FileCopyWorker::workFinished, this, &FileManagementWork::doCopyFinished);
    connect(m_pWorker, &FileCopyWorker::removeWorkFinished, this, &FileManagementWork::doRemoveFinished);
    connect(m_pWorker, &FileCopyWorker::searchFinished, this, &FileManagementWork::doSearchFinished);
    connect(this, &FileManagementWork::removeFile, m_pWorker, &FileCopyWorker::doRemove);
    connect(this, &FileManagementWork::addCopyFile, m_pWorker, &FileCopyWorker::doCopy);
    connect(this, &FileManagementWork::searchRequest, m_pWorker, &FileCopyWorker::doSearchFile);
    connect(this, &FileManagementWork::addCopyFileToDir, m_pWorker, &FileCopyWorker::doCopFileToDir);
    m_pThread = new QThread(this);
    m_pWorker->moveToThread(m_pThread);
    m_pSilenceTimer = new QTimer(this);
    m_pSilenceTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: a job would then be failed before it was
    // silent for the whole limit.
    m_pSilenceTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pSilenceTimer, &QTimer::timeout, this, &FileManagementWork::jobSilent);
}

void FileManagementWork::setSilenceLimitMs(int ms)
{
    silenceLimit() = ms > 0 ? ms : kSilenceLimitMs;
}

FileManagementWork::~FileManagementWork()
{
    // The worker's running slot ends before the worker goes; requests it has not taken yet
    // go with it. A worker given up as stuck is not waited for without end: the thread and
    // the worker then go once its slot returns.
    m_pThread->quit();
    if (m_abandonedResults > 0 && !m_pThread->wait(kAbandonedWaitMs)) {
        QThread* thread = m_pThread;
        FileCopyWorker* worker = m_pWorker;
        thread->setParent(nullptr);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    } else {
        m_pThread->wait();
        delete m_pWorker;
    }
    // A conversion still running here (the client quits, by the operator or by a signal)
    // ends unfinished.
    abandonConversion();
    // A dialog left behind would keep its modal loop, and the call waiting in it, running.
    if (WaitingDialog* dialog = m_pWaitDlg) {
        m_pWaitDlg = nullptr;
        dialog->Stop();
        delete dialog;
    }
}

void FileManagementWork::setSearchInType(bool searchIn)
{
    m_bSearchIn = searchIn;
}

void FileManagementWork::setGroupData(vnGroupData* group)
{
    m_pGroup = group;
}

void FileManagementWork::setWaittingDlgPos(QPoint pos)
{
    m_waitPos = pos;
}

bool FileManagementWork::startThread()
{
    if (!m_pThread->isRunning()) m_pThread->start(QThread::InheritPriority);
    if (m_pThread->isRunning()) return true;
    // Without the thread the request would never be taken and the waiting dialog never end.
    *Msg() << ToastKind::Failure << LoadStringFromID(kNoWorkerTextId);
    return false;
}

void FileManagementWork::stopThread()
{
    // A worker still stuck in a job given up as silent would hold the GUI thread here; it
    // keeps its thread, and later requests wait behind its slot.
    if (m_abandonedResults > 0) return;
    if (m_pThread->isRunning()) {
        m_pThread->quit();
        m_pThread->wait();
    }
}

void FileManagementWork::searchFileWorker(VNFileSearch search)
{
    if (!startThread()) return;
    m_job = Job::Search;
    m_jobFiles.clear();
    emit searchRequest(search);
    startWaitting();
}

void FileManagementWork::removeFileWorker(QStringList files, bool isRecord)
{
    if (!startThread()) return;
    m_job = Job::Remove;
    m_jobFiles = files;
    emit removeFile(files, isRecord);
    startWaitting();
}

void FileManagementWork::copyFileWorker(QStringList list, bool isRecord)
{
    if (list.size() < 2) return;
    m_bRecordCopy = isRecord;
    if (isRecord && list.size() <= 2 && needConver(list.first(), list.last())) {
        if (m_bSearchIn) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kConvertRefusedTextId);
            return;
        }
        // A conversion would write over the file; it is kept as a copy keeps it.
        if (QFileInfo::exists(list.last())) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kKeptTextId).arg(fileNames({list.last()}));
            return;
        }
        m_copyTarget = list.last();
        const QString refusal = startConverVideo(list.first(), list.last());
        if (m_pConvertHandle == nullptr) {
            // A conversion that did not start may still have made its target.
            QFile::remove(m_copyTarget);
            *Msg() << ToastKind::Failure << refusal;
        } else {
            m_job = Job::Convert;
            m_jobFiles = QStringList{list.first()};
            startWaitting();
        }
        return;
    }
    if (!startThread()) return;
    m_job = Job::Copy;
    m_jobFiles = list.mid(0, list.size() - 1);
    if (list.size() == 2) {
        m_copyTarget = list.at(1);
        emit addCopyFile(list.first(), m_copyTarget);
    } else {
        const QString folder = list.last();
        m_copyTarget = QDir(folder).absoluteFilePath(QFileInfo(list.first()).fileName());
        emit addCopyFileToDir(list, folder);
    }
    startWaitting();
}

bool FileManagementWork::needConver(const QString& source, const QString& target)
{
    return suffixOf(source) != suffixOf(target);
}

quint64 FileManagementWork::getChannelIDByName(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists()) return 0;
    return FileSearch::nameChannel(info.baseName());
}

QString FileManagementWork::startConverVideo(const QString& source, const QString& target)
{
    m_pConvertDev = nullptr;
    m_pConvertHandle = nullptr;
    const auto refused = [](int textId, const QString& file) {
        return LoadStringFromID(textId).arg(QDir::toNativeSeparators(file));
    };
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || !sourceInfo.isReadable()) return refused(kNotReadableTextId, source);
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) return refused(kNotWritableTextId, target);
    const quint64 id = getChannelIDByName(source);
    auto* channel = id != 0 && m_pGroup != nullptr ? qobject_cast<vnChannelData*>(m_pGroup->getChilByID(id)) : nullptr;
    if (channel == nullptr) return refused(kNoChannelTextId, source);
    DeviceIteminfo* device = channel->getDevice();
    devBase* facade = device != nullptr ? device->m_dev : nullptr;
    if (facade == nullptr) return refused(kNotLoggedInTextId, source);
    QJsonObject request;
    request.insert(QStringLiteral("source file"), source);
    request.insert(QStringLiteral("target file"), target);
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Indented);
    void* handle = facade->startConvertFile(text.constData(), &convertProgress, this);
    if (handle == nullptr) return refused(kNotOpenedTextId, source);
    m_pConvertDev = facade;
    m_convertVendor = facade->vendor;
    m_pConvertHandle = handle;
    return QString();
}

void FileManagementWork::endConversion()
{
    if (m_pConvertHandle != nullptr) {
        if (m_pConvertDev != nullptr) {
            m_pConvertDev->stopConvertFile(m_pConvertHandle);
        } else {
            qt_stop_convert_file(m_convertVendor, m_pConvertHandle);
        }
    }
    m_pConvertDev = nullptr;
    m_pConvertHandle = nullptr;
}

void FileManagementWork::stopConverVideo(bool ok)
{
    stopWaitting();
    if (ok) {
        endConversion();
        *Msg() << ToastKind::Success << LoadStringFromID(kConvertEndedTextId).arg(QDir::toNativeSeparators(m_copyTarget));
    } else {
        abandonConversion();
        *Msg() << ToastKind::Failure << LoadStringFromID(kConvertFailedTextId);
    }
}

void FileManagementWork::abandonConversion()
{
    const bool running = m_pConvertHandle != nullptr;
    endConversion();
    // The target did not exist before the conversion (a conversion never writes over a
    // file): what is there now is a partial file that claims a duration it does not hold.
    if (running && !m_copyTarget.isEmpty()) QFile::remove(m_copyTarget);
}

void FileManagementWork::jobSilent()
{
    const Job job = m_job;
    if (job == Job::Convert) {
        stopConverVideo(false);
        return;
    }
    if (job == Job::None) return;
    // The worker's result, when it ever comes, belongs to no job any more.
    ++m_abandonedResults;
    closeWaitingDialog();
    if (job == Job::Search) {
        emit searchFinishedRequest(QStringList());
        *Msg() << ToastKind::Failure << LoadStringFromID(kFailedTextId);
    } else if (job == Job::Remove) {
        emit removeFileFinished();
        *Msg() << ToastKind::Failure << LoadStringFromID(kNotRemovedTextId).arg(fileNames(m_jobFiles));
    } else {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNotCopiedTextId).arg(fileNames(m_jobFiles));
    }
}

void FileManagementWork::customEvent(QEvent* event)
{
    if (event->type() != QEvent::Type(kConvertEventType)) return;
    const auto* progress = dynamic_cast<QDevDataEvent*>(event);
    // A report that was on its way when the conversion ended belongs to no conversion.
    if (progress == nullptr || m_pConvertHandle == nullptr) return;
    const QByteArray text = progress->data() != nullptr ? QByteArray(progress->data(), progress->len()) : QByteArray();
    const QJsonObject report = QJsonDocument::fromJson(text).object();
    const int percent = report.value(QStringLiteral("progress")).toInt();
    // The player reports a failed write, a failed finish or a source without frames as a
    // negative progress.
    if (report.isEmpty() || percent < 0) {
        stopConverVideo(false);
    } else if (percent == 100) {
        stopConverVideo(true);
    } else if (m_pSilenceTimer->isActive()) {
        m_pSilenceTimer->start(silenceLimit());
    }
}

void FileManagementWork::startWaitting()
{
    if (m_pWaitDlg != nullptr) return;
    auto* dialog = new WaitingDialog(nullptr, WaitingDialog::kModeNoCancel);
    m_pWaitDlg = dialog;
    // A wait ended from outside (a quit ends every waiting dialog) leaves its conversion
    // unfinished: the conversion ends here, and its partial target with it.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_pWaitDlg != dialog || m_job != Job::Convert) return;
        m_pWaitDlg = nullptr;
        m_pSilenceTimer->stop();
        m_job = Job::None;
        dialog->deleteLater();
        abandonConversion();
        *Msg() << ToastKind::Failure << LoadStringFromID(kConvertFailedTextId);
    });
    m_pSilenceTimer->start(silenceLimit());
    dialog->Start();
    dialog->move(m_waitPos - QPoint(dialog->width() / 2, dialog->height() / 2));
    // This object may be gone when the loop returns: nothing of it is touched afterwards.
    dialog->exec();
}

void FileManagementWork::closeWaitingDialog()
{
    m_pSilenceTimer->stop();
    m_job = Job::None;
    if (WaitingDialog* dialog = m_pWaitDlg) {
        m_pWaitDlg = nullptr;
        dialog->Stop();
        delete dialog;
    }
}

void FileManagementWork::stopWaitting()
{
    closeWaitingDialog();
    stopThread();
}

void FileManagementWork::doCopyFinished(QStringList failed, QStringList kept)
{
    if (m_abandonedResults > 0) {
        // The late result of a job given up as silent; the worker is free again.
        if (--m_abandonedResults == 0 && m_job == Job::None) stopThread();
        return;
    }
    stopWaitting();
    if (failed.isEmpty() && kept.isEmpty()) {
        Msg()->Popup(m_copyTarget, m_bRecordCopy ? kPopupRecord : kPopupPicture, true, false,
                     Model_MsgHelper::kToastTimeoutMs, true);
    } else if (kept.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNotCopiedTextId).arg(fileNames(failed));
    } else if (failed.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kKeptTextId).arg(fileNames(kept));
    } else {
        const QString notCopied = LoadStringFromID(kNotCopiedTextId).arg(fileNames(failed)) + QLatin1Char(' ');
        *Msg() << ToastKind::Failure << notCopied + LoadStringFromID(kKeptTextId).arg(fileNames(kept));
    }
}

void FileManagementWork::doRemoveFinished(QStringList failed)
{
    if (m_abandonedResults > 0) {
        // The late result of a job given up as silent; the worker is free again.
        if (--m_abandonedResults == 0 && m_job == Job::None) stopThread();
        return;
    }
    stopWaitting();
    emit removeFileFinished();
    if (failed.isEmpty()) {
        *Msg() << ToastKind::Success << LoadStringFromID(kRemovedTextId);
    } else {
        *Msg() << ToastKind::Failure << LoadStringFromID(kNotRemovedTextId).arg(fileNames(failed));
    }
}

void FileManagementWork::doSearchFinished(QStringList files)
{
    if (m_abandonedResults > 0) {
        // The late result of a job given up as silent; the worker is free again.
        if (--m_abandonedResults == 0 && m_job == Job::None) stopThread();
        return;
    }
    stopWaitting();
    emit searchFinishedRequest(files);
}
