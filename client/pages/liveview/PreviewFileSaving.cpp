/*
 * Builds the JSON requests that save a picture or record a live session, and shows the outcome as
 * a toast or popup. capture and startRecord go the same way: folder check, file name, request,
 * player call; the first step that fails shows its message and returns false. Nothing is stored
 * here between calls, so the caller keeps the recording's path and hands it to stopRecord.
 */
#include "PreviewFileSaving.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "devBase.h"

namespace {

constexpr int kTextRecordFailed = 264;
constexpr int kTextRecordStarted = 265;
constexpr int kTextCaptureFailed = 855;
// The same two failures with their cause: "... could not be saved: %1."
constexpr int kTextCaptureFailedBecause = 1772;
constexpr int kTextRecordFailedBecause = 1773;

}  // namespace

void PreviewFileSaving::sayFailed(bool record, int textId, const QString& file)
{
    // The player says only that it failed; a trial write of the same name finds the cause.
    const QString cause = FileSearch::fileProblem(file);
    // textId is used only when no cause was found; with a cause, record picks the text whose %1
    // takes it.
    const int causeTextId = record ? kTextRecordFailedBecause : kTextCaptureFailedBecause;
    *Msg() << ToastKind::Failure
           << (cause.isEmpty() ? LoadStringFromID(textId) : LoadStringFromID(causeTextId).arg(cause));
}

bool PreviewFileSaving::capture(devBase* dev, void* session, vnChannelData* channel)
{
    // One time stamp serves the folder check and the file name, so both work from the same moment
    // even when midnight passes between them.
    const QDateTime now = QDateTime::currentDateTime();
    const QString refusal = FileSearch::folderRefusal(FileSearch::MainViewCapture, now);
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        return false;
    }
    const QString picture = FileSearch::getCaptureFileName(now, channel, FileSearch::MainViewCapture, false, false);
    // No name: the capture folder could not be made (or the channel is gone).
    if (picture.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextCaptureFailed);
        return false;
    }
    QJsonObject request;
    request.insert(QStringLiteral("picture name"), picture);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (dev->capturePictureByLocal(session, json.constData()) < 0) {
        sayFailed(false, kTextCaptureFailed, picture);
        return false;
    }
    Msg()->Popup(picture, 1, true, false, 3000, true);
    return true;
}

// The returns before a name exists leave *named untouched, so its old content must not be taken
// for this recording. It is written without a check and must not be null.
bool PreviewFileSaving::startRecord(devBase* dev, void* session, vnChannelData* channel, QString* named)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString refusal = FileSearch::folderRefusal(FileSearch::MainViewRecord, now);
    if (!refusal.isEmpty()) {
        *Msg() << ToastKind::Failure << refusal;
        return false;
    }
    const QString file = FileSearch::getRecordFileName(now, channel, FileSearch::MainViewRecord, false);
    // No name: the record folder could not be made (or the channel is gone).
    if (file.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextRecordFailed);
        return false;
    }
    *named = file;
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const bool cover = settings != nullptr && settings->m_bCompleteVersion;
    QJsonObject request;
    // The key goes out either way; only with the setting on does it name a cover beside the record
    // file.
    request.insert(QStringLiteral("picture name"), cover ? recordPictureName(file) : QString());
    request.insert(QStringLiteral("file name"), file);
    request.insert(QStringLiteral("max single file size"), qint64(Model_ServiceLocator::getVideoMaxSize()));
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    if (dev->startRecord(session, json.constData()) < 0) {
        sayFailed(true, kTextRecordFailed, file);
        return false;
    }
    *Msg() << ToastKind::Success << LoadStringFromID(kTextRecordStarted);
    return true;
}

void PreviewFileSaving::stopRecord(devBase* dev, void* session, const QString& file)
{
    const int result = dev->stopRecord(session);
    // A failed stop keeps the file: what was written before may well be a whole recording.
    Msg()->Popup(file, 2, result >= 0, false, 3000, true);
}

QString PreviewFileSaving::recordPictureName(const QString& file)
{
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    // A dot counts only behind the last separator of either kind. "/rec.d/cam1.mp4" has its dot at
    // 11 and slash at 6 and gives "/rec.d/cam1.png"; "/rec.d/cam1" has them at 4 and 6 and keeps
    // its whole name. With neither, both are -1 and the name is kept too.
    const int slash = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return (dot <= slash ? file : file.left(dot)) + QStringLiteral(".png");
}
