#include "VNFaceConfigDeviceDialog.h"

#include <QTimer>

#include "ApplyToDevice.h"
#include "Model_ServiceLocator.h"
#include "VNApplyToDeviceModel.h"
#include "WaitingDialog.h"
#include "ui_VNFaceConfigDeviceDialog.h"

int VNFaceConfigDeviceDialog::s_defaultWaitGuardMs = VNFaceConfigDeviceDialog::kWaitGuardMs;

void VNFaceConfigDeviceDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int VNFaceConfigDeviceDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

VNFaceConfigDeviceDialog::VNFaceConfigDeviceDialog(QWidget* parent, DeviceIteminfo* device)
    : Widget_DialogBase(parent),
      ui(new Ui::VNFaceConfigDeviceDialog),
      m_pDevice(device),
      m_pModel(Model_ServiceLocator::getApplyToDeviceModel()),
      m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    ui->setupUi(this);
    init();
    CreateConnect();
}

VNFaceConfigDeviceDialog::~VNFaceConfigDeviceDialog()
{
    delete ui;
}

void VNFaceConfigDeviceDialog::init()
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
}

void VNFaceConfigDeviceDialog::CreateConnect() {}
void VNFaceConfigDeviceDialog::OnBtnOkClick() {}
void VNFaceConfigDeviceDialog::stopWaitForDialg() {}
void VNFaceConfigDeviceDialog::tableItemChangedRsp(int) {}
void VNFaceConfigDeviceDialog::headerCheckBoxRsp() {}
void VNFaceConfigDeviceDialog::getSelDevice(QList<ApplyToDevice>&) const {}
void VNFaceConfigDeviceDialog::getSelDeviceInfoByTable(QList<DeviceIteminfo*>&) const {}
void VNFaceConfigDeviceDialog::startWaitForDialg(QWidget*) {}
QJsonObject VNFaceConfigDeviceDialog::deleteRequest() const { return {}; }
void VNFaceConfigDeviceDialog::connectDevice(DeviceIteminfo*) {}
void VNFaceConfigDeviceDialog::OnFaceConfigFaceReq(quint64, const QJsonObject&) {}
void VNFaceConfigDeviceDialog::OnDeleteFaceFinish(quint64, int) {}
void VNFaceConfigDeviceDialog::OnSearchFail(quint64) {}
void VNFaceConfigDeviceDialog::endWaitWhenSettled() {}
