#include "VNFaceConfigAddFaceDialog.h"

#include <QTimer>

#include "WaitingDialog.h"

int VNFaceConfigAddFaceDialog::s_defaultWaitGuardMs = VNFaceConfigAddFaceDialog::kWaitGuardMs;

void VNFaceConfigAddFaceDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int VNFaceConfigAddFaceDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

VNFaceConfigAddFaceDialog::VNFaceConfigAddFaceDialog(QWidget* parent, DeviceIteminfo* device)
    : Widget_DialogBase(parent), m_pDevice(device), m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    init();
    CreateConnect();
}

VNFaceConfigAddFaceDialog::~VNFaceConfigAddFaceDialog() = default;

void VNFaceConfigAddFaceDialog::initDataByObj(QJsonObject face)
{
    m_faceObj = face;
}

void VNFaceConfigAddFaceDialog::init()
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
}

void VNFaceConfigAddFaceDialog::CreateConnect() {}
void VNFaceConfigAddFaceDialog::OnSearchFail() {}
void VNFaceConfigAddFaceDialog::OnAddPinFinish() {}
void VNFaceConfigAddFaceDialog::OnDelPicFinish() {}
void VNFaceConfigAddFaceDialog::OngetExtraFinish() {}
void VNFaceConfigAddFaceDialog::OnBtnSaveClick() {}
void VNFaceConfigAddFaceDialog::stopWaitForDialg() {}
void VNFaceConfigAddFaceDialog::headerCheckBoxRsp() {}
void VNFaceConfigAddFaceDialog::OnBtnChangeHeadClick() {}
void VNFaceConfigAddFaceDialog::tableItemChangedRsp(int) {}
