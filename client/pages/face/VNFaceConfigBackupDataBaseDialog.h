#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class FaceDbBackupJob;
struct FaceDbStep;
class FaceDbImportJob;
class FaceDbTransfer;
class FaceOperateObj;
class Ui_VNFaceConfigBackupDataBaseDialog;

// Content of the small modal dialog that copies one device's whole face database into a local
// file (operate model 1) or sends such a file back into the device (any other model), chunk
// by chunk over "AI_maintainDB", with a progress bar and a pause/resume button. The
// transfer rules live in FaceDbBackupJob and FaceDbImportJob; the dialog chooses the file,
// carries requests and replies between the job and the device's face engine, and shows the
// outcome. It reports success with doneRequest(1); a failure leaves it open until the frame is
// closed. GUI thread only.
class VNFaceConfigBackupDataBaseDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kBackupModel = 1;
    static constexpr int kImportModel = 2;

    explicit VNFaceConfigBackupDataBaseDialog(DeviceIteminfo* device, QWidget* parent = nullptr);
    ~VNFaceConfigBackupDataBaseDialog() override;

    void setOperateModel(int model);
    int operateModel() const { return m_nOperateModel; }
    // The file chosen for the transfer; empty before one was chosen.
    const QString& filePath() const { return m_strFilePath; }

    // What the operator sees, for tests.
    int progress() const;
    bool isRunning() const { return m_bRunning != 0; }

public slots:
    void OnBtnSelPathClick();
    void OnBtnCancelClick();
    void OnDBOperatRespondProcess(QJsonObject resObj);
    void OnSearchFail();
    void recvDevConnectStatus(int status, bool secondLogin);
    void OnBackupDBFinish();

private:
    // Styles the pause/resume button: the pause picture while running (not 0), else play.
    void SetBtnStatus(int status);
    void startBackup();
    void startUpLoad();
    // The switch of the buttons when a transfer begins.
    void beginTransfer();
    // Sends the step's request, shows its notice and progress, mirrors the running flag and
    // reports success.
    void apply(const FaceDbStep& step);
    FaceOperateObj* engine() const;
    // The backup or import job that runs, null before one started.
    FaceDbTransfer* transfer() const;

    Ui_VNFaceConfigBackupDataBaseDialog* ui = nullptr;
    QPointer<DeviceIteminfo> m_pDevice;
    int m_nOperateModel = 0;
    QString m_strFilePath;
    int m_bRunning = 0;
    bool m_bReported = false;
    std::unique_ptr<FaceDbBackupJob> m_backup;
    std::unique_ptr<FaceDbImportJob> m_import;
};
