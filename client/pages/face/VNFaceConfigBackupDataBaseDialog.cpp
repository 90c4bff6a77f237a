/*
 * Moves one device's whole face database into a .db file or from one into the device. Choosing a
 * path creates a backup or an import job, which decides what to ask the device next. Its steps,
 * from the start, a reply or a pause, go through apply(), which sends the request and updates
 * progress bar, button and messages. The device's reply then returns to the job, and so the loop
 * runs until a step says it is done. m_bRunning mirrors the job's running state for the button.
 */
#include "VNFaceConfigBackupDataBaseDialog.h"

#include <QDebug>
#include <QFileDialog>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>

#include "ButtonAccessibleNames.h"
#include "DeviceIteminfo.h"
#include "FaceDbBackupJob.h"
#include "FaceDbImportJob.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNFileDialog.h"
#include "ui_VNFaceConfigBackupDataBaseDialog.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 40;
constexpr int kTextSelectPath = 1181;
constexpr int kTextNoPath = 112;
constexpr int kPauseTextId = 178;
constexpr int kResumeTextId = 1816;
constexpr int kTextNoFaceFunctions = 1296;
constexpr int kTextNotLoggedIn = 1310;
constexpr int kTextOneFile = 1317;
// The status value of sendConnectStatus on which a halted backup is told that its device is back.
constexpr int kLoggedIn = 1;
// Sprite arguments of the pause/resume button.
constexpr int kSpriteKind = 3;
constexpr int kSpriteSlice = 48;
constexpr int kSpriteStates = 6;
// Used for choosing both the file to write and the file to import.
const char kFilter[] = "*.db";

}  // namespace

VNFaceConfigBackupDataBaseDialog::VNFaceConfigBackupDataBaseDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui_VNFaceConfigBackupDataBaseDialog), m_pDevice(device)
{
    ui->setupUi(this);
    setFixedSize(kWidth, kHeight);
    ui->m_ProgressBar->setValue(0);
    ui->m_pBtnSelPath->setObjectName(QStringLiteral("compareOPBtn"));
    ui->m_pBtnSelPath->setText(faceText::text(kTextSelectPath));
    ui->m_pBtnSelPath->setEnabled(true);
    // Nothing can be paused before a transfer begins; beginTransfer() enables the button.
    ui->m_pBtnCancel->setEnabled(false);
    SetBtnStatus(0);
    connect(ui->m_pBtnSelPath, &QToolButton::clicked, this, &VNFaceConfigBackupDataBaseDialog::OnBtnSelPathClick);
    connect(ui->m_pBtnCancel, &QToolButton::clicked, this, &VNFaceConfigBackupDataBaseDialog::OnBtnCancelClick);
}

VNFaceConfigBackupDataBaseDialog::~VNFaceConfigBackupDataBaseDialog()
{
    delete ui;
}

void VNFaceConfigBackupDataBaseDialog::setOperateModel(int model)
{
    m_nOperateModel = model;
}

int VNFaceConfigBackupDataBaseDialog::progress() const
{
    return ui->m_ProgressBar->value();
}

FaceDbTransfer* VNFaceConfigBackupDataBaseDialog::transfer() const
{
    // A backup takes precedence over an import. Null until a job has been created, which the
    // callers check.
    if (m_backup) return m_backup.get();
    return m_import.get();
}

FaceOperateObj* VNFaceConfigBackupDataBaseDialog::engine() const
{
    // The device is held weakly, so the result is null both when it has been destroyed and when it
    // has no request object.
    return m_pDevice.isNull() ? nullptr : m_pDevice->m_faceOperate;
}

void VNFaceConfigBackupDataBaseDialog::OnBtnSelPathClick()
{
    // Backup asks for a file to write; any other mode takes the import path below.
    if (m_nOperateModel == kBackupModel) {
        VNFileDialog chooser(window());
        chooser.m_acceptMode = QFileDialog::AcceptSave;
        // Lets the operator name a file that does not exist yet.
        chooser.m_fileMode = QFileDialog::AnyFile;
        chooser.m_strDir.clear();
        chooser.m_strFilter = QLatin1String(kFilter);
        chooser.showDialog();
        const QString path = chooser.m_strFile;
        if (path.isEmpty()) {
            faceText::toast(kTextNoPath);
            return;
        }
        m_strFilePath = path;
        beginTransfer();
        startBackup();
        return;
    }
    VNFileDialog chooser(window());
    // Several files can be marked in the chooser, but one is needed: none or two get the toast and
    // nothing starts.
    chooser.m_fileMode = QFileDialog::ExistingFiles;
    chooser.m_strFilter = QLatin1String(kFilter);
    chooser.m_strDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.showDialog();
    if (chooser.m_files.size() != 1) {
        faceText::toast(kTextOneFile);
        return;
    }
    m_strFilePath = chooser.m_files.first();
    beginTransfer();
    startUpLoad();
}

void VNFaceConfigBackupDataBaseDialog::beginTransfer()
{
    ui->m_ProgressBar->setValue(0);
    ui->m_pBtnSelPath->setEnabled(false);
    ui->m_pBtnCancel->setEnabled(true);
    // Set before the job starts, so that apply() sees the button as already running and switches
    // it only if the job says otherwise.
    m_bRunning = 1;
    SetBtnStatus(1);
}

void VNFaceConfigBackupDataBaseDialog::startBackup()
{
    FaceOperateObj* faceEngine = engine();
    if (faceEngine == nullptr) {
        faceText::toast(kTextNoFaceFunctions);
        return;
    }
    // Each connected once, however often a backup starts.
    connect(m_pDevice, &DeviceIteminfo::AttendanceSearchFail, this, &VNFaceConfigBackupDataBaseDialog::OnSearchFail,
            Qt::UniqueConnection);
    // Without the unique flag a second backup would hand every reply to the job twice. Qt can
    // detect the duplicate just for member function slots, so these must not become lambdas.
    connect(faceEngine, &FaceOperateObj::DBOperatRespondProcess, this,
            &VNFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess, Qt::UniqueConnection);
    connect(m_pDevice, &DeviceIteminfo::sendConnectStatus, this,
            &VNFaceConfigBackupDataBaseDialog::recvDevConnectStatus, Qt::UniqueConnection);
    m_backup = std::make_unique<FaceDbBackupJob>(m_strFilePath);
    FaceDbStep step;
    step.request = m_backup->start();
    // An empty first request means the file could not be written. The job is dropped, so
    // transfer() no longer finds it and later replies go nowhere.
    if (step.request.isEmpty()) {
        faceText::toast(QStringLiteral("file write fail"));
        m_backup.reset();
        return;
    }
    apply(step);
}

void VNFaceConfigBackupDataBaseDialog::startUpLoad()
{
    // An import checks the login before anything else, so no job is created for a device that is
    // gone or not logged in.
    if (m_pDevice.isNull() || m_pDevice->m_loginStatus != DeviceIteminfo::kStatusSuccess) {
        faceText::toast(kTextNotLoggedIn);
        return;
    }
    FaceOperateObj* faceEngine = engine();
    if (faceEngine == nullptr) {
        faceText::toast(kTextNoFaceFunctions);
        return;
    }
    connect(faceEngine, &FaceOperateObj::DBOperatRespondProcess, this,
            &VNFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess, Qt::UniqueConnection);
    m_import = std::make_unique<FaceDbImportJob>(m_strFilePath);
    apply(m_import->start());
}

void VNFaceConfigBackupDataBaseDialog::OnBtnCancelClick()
{
    // Toggles: a press while m_bRunning is 1 passes false and pauses the job, and the next press
    // passes true and resumes it. The step returned may already hold the request to go on with.
    const bool running = m_bRunning == 0;
    m_bRunning = running ? 1 : 0;
    SetBtnStatus(m_bRunning);
    if (FaceDbTransfer* job = transfer()) apply(job->setRunning(running));
}

void VNFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess(QJsonObject resObj)
{
    // A reply that comes while there is no job is ignored.
    if (FaceDbTransfer* job = transfer()) apply(job->onReply(resObj));
}

void VNFaceConfigBackupDataBaseDialog::OnSearchFail()
{
    // Connected by startBackup() alone. The button shows play but stays disabled, because resuming
    // makes sense only once recvDevConnectStatus() has seen the device log in again.
    faceText::toast(facedb::kTextDeviceError);
    ui->m_pBtnCancel->setEnabled(false);
    m_bRunning = 0;
    SetBtnStatus(0);
    if (m_backup) m_backup->deviceFailed();
}

void VNFaceConfigBackupDataBaseDialog::recvDevConnectStatus(int status, bool)
{
    if (status != kLoggedIn || !m_backup) return;
    // The job decides which message fits. The transfer does not go on by itself: the button is
    // enabled again and the operator resumes it.
    const int notice = m_backup->deviceBack();
    if (notice == facedb::kTextDeviceBack) {
        // Good news, not a failure.
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Notice << faceText::text(notice);
    } else {
        faceText::toast(notice);
    }
    ui->m_pBtnCancel->setEnabled(true);
}

void VNFaceConfigBackupDataBaseDialog::OnBackupDBFinish()
{
    // Runs later from the event loop, so the job is checked again before it is used.
    if (m_backup) apply(m_backup->finish());
}

// Carries out a step; its fields have neutral values that mean leave alone: an empty request, a
// negative progress and a toast id of 0. A step with progress 40 and nothing else just moves the
// bar.
void VNFaceConfigBackupDataBaseDialog::apply(const FaceDbStep& step)
{
    if (!step.request.isEmpty()) {
        if (FaceOperateObj* faceEngine = engine()) faceEngine->OnOperateRsp(step.request, m_pDevice);
    }
    if (step.progress >= 0) ui->m_ProgressBar->setValue(step.progress);
    if (step.toastId != 0) faceText::toast(step.toastId);
    // A halted transfer waits for a resume: the button shows play.
    const FaceDbTransfer* job = transfer();
    // The job's own state wins over the button's, so a job that halts by itself flips the button
    // to play. Without a job the state stays as it is.
    const bool running = job != nullptr ? job->running() : m_bRunning != 0;
    if (running != (m_bRunning != 0)) {
        m_bRunning = running ? 1 : 0;
        SetBtnStatus(m_bRunning);
    }
    // The whole file's MD5 runs from the event loop, not inside the last chunk's reply.
    if (step.checkDue) {
        QMetaObject::invokeMethod(this, &VNFaceConfigBackupDataBaseDialog::OnBackupDBFinish, Qt::QueuedConnection);
    }
    // Reported once, even if a further step also says done. It comes last, so nothing here touches
    // the dialog after the receiver has reacted.
    if (step.done && !m_bReported) {
        m_bReported = true;
        emit doneRequest(kResultFinished, nullptr);
    }
}

void VNFaceConfigBackupDataBaseDialog::SetBtnStatus(int status)
{
    const QString picture = status != 0 ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play");
    ui->m_pBtnCancel->setBorderImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("PNG")), kSpriteKind,
                                     kSpriteSlice, kSpriteStates, 0);
    // Named by what a press does: pause a running transfer, resume a paused one.
    ButtonAccessibleNames::setToolTip(ui->m_pBtnCancel, status != 0 ? kPauseTextId : kResumeTextId);
}
