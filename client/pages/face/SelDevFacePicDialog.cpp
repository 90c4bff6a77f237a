#include "SelDevFacePicDialog.h"

int SelDevFacePicDialog::s_defaultWaitGuardMs = SelDevFacePicDialog::kWaitGuardMs;

SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo* device, QWidget* parent) : Widget_DialogBase(parent)
{
    m_pCurDev = device;
}
SelDevFacePicDialog::~SelDevFacePicDialog() = default;
void SelDevFacePicDialog::getSelPic(QList<QJsonObject>& records, bool&) { records.clear(); }
bool SelDevFacePicDialog::getPicForPageChange(int) { return false; }
void SelDevFacePicDialog::setDefaultWaitGuardMs(int ms) { s_defaultWaitGuardMs = ms; }
int SelDevFacePicDialog::defaultWaitGuardMs() { return s_defaultWaitGuardMs; }
void SelDevFacePicDialog::OnSearchBtnClick() {}
void SelDevFacePicDialog::updatePageCountRsp(int) {}
void SelDevFacePicDialog::updatePicForPageRsp() {}
void SelDevFacePicDialog::startWaitForDialg(QWidget*) {}
void SelDevFacePicDialog::stopWaitForDialg() {}
void SelDevFacePicDialog::OnPageBtnClick() {}
void SelDevFacePicDialog::setSelAllChkBoxStatus(int) {}
void SelDevFacePicDialog::updateGrpFacePicForPageRsp() {}
void SelDevFacePicDialog::OnPrevDayBtnClick() {}
void SelDevFacePicDialog::OnNextDayBtnClick() {}
void SelDevFacePicDialog::OnNameEditTextChange(QString) {}
void SelDevFacePicDialog::doTreeItemClicked(QModelIndex) {}
void SelDevFacePicDialog::selPicObjSlot(int, QJsonObject) {}
void SelDevFacePicDialog::keyPressEvent(QKeyEvent*) {}
