#include "VNFaceConfigBackupDataBaseDialog.h"

#include "DeviceIteminfo.h"
#include "FaceDbBackupJob.h"
#include "FaceDbImportJob.h"
#include "FaceOperateObj.h"
#include "ui_VNFaceConfigBackupDataBaseDialog.h"

VNFaceConfigBackupDataBaseDialog::VNFaceConfigBackupDataBaseDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui_VNFaceConfigBackupDataBaseDialog), m_pDevice(device)
{
    ui->setupUi(this);
    setFixedSize(400, 40);
}

VNFaceConfigBackupDataBaseDialog::~VNFaceConfigBackupDataBaseDialog()
{
    delete ui;
}

void VNFaceConfigBackupDataBaseDialog::setOperateModel(int model)
{
    m_nOperateModel = model;
}

int VNFaceConfigBackupDataBaseDialog::progress() const { return 0; }
void VNFaceConfigBackupDataBaseDialog::OnBtnSelPathClick() {}
void VNFaceConfigBackupDataBaseDialog::OnBtnCancelClick() {}
void VNFaceConfigBackupDataBaseDialog::OnDBOperatRespondProcess(QJsonObject) {}
void VNFaceConfigBackupDataBaseDialog::OnSearchFail() {}
void VNFaceConfigBackupDataBaseDialog::recvDevConnectStatus(int, bool) {}
void VNFaceConfigBackupDataBaseDialog::OnBackupDBFinish() {}
