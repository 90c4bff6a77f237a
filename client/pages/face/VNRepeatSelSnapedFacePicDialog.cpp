#include "VNRepeatSelSnapedFacePicDialog.h"

VNRepeatSelSnapedFacePicDialog::VNRepeatSelSnapedFacePicDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent)
{
    Q_UNUSED(device);
}
VNRepeatSelSnapedFacePicDialog::~VNRepeatSelSnapedFacePicDialog() = default;
void VNRepeatSelSnapedFacePicDialog::setPic(QJsonObject) {}
void VNRepeatSelSnapedFacePicDialog::getSelPic(QList<QJsonObject>&) {}
void VNRepeatSelSnapedFacePicDialog::hideChk(bool) {}
void VNRepeatSelSnapedFacePicDialog::setWaitGuardMs(int ms) { m_nWaitGuardMs = ms; }
void VNRepeatSelSnapedFacePicDialog::keyPressEvent(QKeyEvent*) {}
void VNRepeatSelSnapedFacePicDialog::OnSearchBtnClick() {}
void VNRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick() {}
void VNRepeatSelSnapedFacePicDialog::OnNextDayBtnClick() {}
void VNRepeatSelSnapedFacePicDialog::OnRepeatSearchFinish() {}
void VNRepeatSelSnapedFacePicDialog::OnRepeatAddCompareFaceFinish() {}
void VNRepeatSelSnapedFacePicDialog::stopWaitForDialg() {}
void VNRepeatSelSnapedFacePicDialog::OnPageBtnClick() {}
void VNRepeatSelSnapedFacePicDialog::OnDeleteBtnClick() {}
void VNRepeatSelSnapedFacePicDialog::OnPicClickReq(qlonglong) {}
void VNRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus(int) {}
