/*
 * Decodes the base64 pictures held in a list of JSON records and tries to save each as an image
 * file, off the GUI thread. startExport splits the chosen path, resets the counters and posts
 * OnExportFacePic to the worker, which emits one signal per handled picture. Queued connections
 * bring these to onProgress, which counts them and decides when the export is over. The atomic
 * m_bStop carries a cancel the other way. m_records must not change during an export, because the
 * worker reads it without a lock.
 */
#include "VNExportFacePicDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProgressBar>
#include <QSaveFile>
#include <QToolButton>

#include "FacePictureReader.h"
#include "Model_MsgHelper.h"
#include "XmlLanguage.h"
#include "ui_VNExportFacePicDlg.h"
#include "vnDiskWorkThreadWrap.h"

namespace faceexport {

constexpr int kTextSelPath = 1181;
constexpr int kTextStop = 269;
constexpr int kPathPopupKind = 4;
constexpr int kFullProgress = 100;
const char* const kButtonLook = "compareOPBtn";

// Writes the picture to path in the format its suffix names. The file appears only when the
// whole picture was written, so a failed write leaves no partial file behind and an existing
// file of that name is replaced only by a complete one.
bool writePicture(const QImage& picture, const QString& path, const QString& suffix)
{
    // Lower-cased because the writer lists its formats in lower case, so "PNG" works like "png".
    // An empty or unknown suffix is refused before any file is opened.
    const QByteArray format = suffix.toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    // The commit itself can fail, so its result decides whether the picture counts as saved.
    return file.commit();
}

}  // namespace faceexport

VNExportFacePicDlg::VNExportFacePicDlg(QList<QJsonObject> records, QWidget* parent)
    : Widget_DialogBase(parent), m_pUi(new Ui_VNExportFacePicDlg), m_records(std::move(records))
{
    m_pUi->setupUi(this);
    m_pWorker = new vnDiskWorkThreadWrap(this);
    m_pWorker->startWork(0, threadCallback(), false);
    connect(m_pUi->m_pBtnCancel, &QToolButton::clicked, this, &VNExportFacePicDlg::onCancel);
    connect(m_pUi->m_pSelPath, &QToolButton::clicked, this, &VNExportFacePicDlg::onSelPath);
    // Emitted on the worker thread; handled on the GUI thread.
    connect(this, &VNExportFacePicDlg::exportPicPro, this, &VNExportFacePicDlg::onProgress, Qt::QueuedConnection);
    connect(this, &VNExportFacePicDlg::SendStopExport, this, &VNExportFacePicDlg::onStopped, Qt::QueuedConnection);
    m_pUi->m_pProgressBar->setValue(0);
    m_pUi->m_pSelPath->setEnabled(true);
    m_pUi->m_pBtnCancel->setEnabled(false);
    m_pUi->m_pSelPath->setObjectName(QLatin1String(faceexport::kButtonLook));
    m_pUi->m_pBtnCancel->setObjectName(QLatin1String(faceexport::kButtonLook));
    m_pUi->m_pSelPath->setText(LoadStringFromID(faceexport::kTextSelPath));
    m_pUi->m_pBtnCancel->setText(LoadStringFromID(faceexport::kTextStop));
}

VNExportFacePicDlg::~VNExportFacePicDlg()
{
    // A running job finishes its pictures first; nothing of the dialog may outlive the
    // thread that reads the records.
    m_pWorker->exitThread();
    delete m_pUi;
}

bool VNExportFacePicDlg::isWorkerRunning() const
{
    return m_pWorker->isThreadRun();
}

void VNExportFacePicDlg::onSelPath()
{
    startExport(QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.png *.jpg *.bmp")));
}

void VNExportFacePicDlg::startExport(const QString& path)
{
    if (path.isEmpty()) {
        *Msg() << ToastKind::Failure << QStringLiteral("Please enter a file name!");
        return;
    }
    // Counts left from a stopped run would push the percentage to 100 too early.
    m_nHandled = 0;
    m_nSaved = 0;
    m_pUi->m_pProgressBar->setValue(0);
    m_path = path;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString fileName = info.fileName();
    // "D:/out/list.png" gives folder "D:/out", base "list" and suffix "png". A name without a dot
    // has an empty suffix, which writePicture refuses, so each picture then counts as failed.
    const QString base = fileName.section(QLatin1Char('.'), 0, 0);
    const int lastDot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = lastDot < 0 ? QString() : fileName.mid(lastDot + 1);
    // A stop ends the worker's thread; a later start needs it again. No job runs then.
    if (!m_pWorker->isThreadRun()) {
        m_bStop = false;
        m_pWorker->startWork(0, threadCallback(), false);
    }
    // The strings are captured by copy, since the job runs after this call has returned.
    m_pWorker->postWork([this, base, suffix, folder] { OnExportFacePic(base, suffix, folder); });
    m_pUi->m_pSelPath->setEnabled(false);
    m_pUi->m_pBtnCancel->setEnabled(true);
}

void VNExportFacePicDlg::OnExportFacePic(QString base, QString suffix, QString folder)
{
    const QString key = m_bFacePic ? QStringLiteral("FaceImage") : QStringLiteral("ObjectImage");
    for (int i = 0; i < m_records.size(); ++i) {
        // Reading and clearing in one atomic step answers a cancel once. A cancel that arrives
        // during the last picture meets no further check, so the run ends as a normal one.
        if (m_bStop.exchange(false)) {
            emit SendStopExport();
            return;
        }
        // Strict decoding turns malformed base64 into a failed picture instead of passing damaged
        // bytes to the reader.
        const QByteArray::FromBase64Result bytes = QByteArray::fromBase64Encoding(
            m_records.at(i).value(key).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const QImage picture = bytes ? FacePictureReader::read(*bytes) : QImage();
        const QString name = i == 0 ? base : base + QLatin1Char('_') + QString::number(i);
        // Joined, not formatted: a folder may contain "%1".
        const QString target = folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
        emit exportPicPro(!picture.isNull() && faceexport::writePicture(picture, target, suffix));
    }
}

void VNExportFacePicDlg::onProgress(bool ok)
{
    if (ok) {
        ++m_nSaved;
    }
    ++m_nHandled;
    // Three records give 33, 66 and 100. The cast cuts the fraction off, and only the last picture
    // makes the quotient 1, so the closing part below runs once per export.
    const int percent = int(float(m_nHandled) / float(m_records.size()) * float(faceexport::kFullProgress));
    m_pUi->m_pProgressBar->setValue(percent);
    if (percent < faceexport::kFullProgress) {
        return;
    }
    if (m_nSaved == 0) {
        *Msg() << ToastKind::Failure << QStringLiteral("Picture save failed");
    } else if (m_nSaved < m_nHandled) {
        *Msg() << ToastKind::Failure << QStringLiteral("Partial picture save failed");
    } else {
        Msg()->Popup(m_path, faceexport::kPathPopupKind, true, false, Model_MsgHelper::kToastTimeoutMs, true);
    }
    emit doneRequest(kResultFinished, nullptr);
}

void VNExportFacePicDlg::onCancel()
{
    m_bStop = true;
    m_pWorker->stopWork();
    m_pUi->m_pSelPath->setEnabled(true);
    m_pUi->m_pBtnCancel->setEnabled(false);
}

void VNExportFacePicDlg::onStopped()
{
    *Msg() << ToastKind::Failure << QStringLiteral("Export is not complete!");
    emit doneRequest(kResultFinished, nullptr);
}
