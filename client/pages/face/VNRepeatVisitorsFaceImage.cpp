#include "VNRepeatVisitorsFaceImage.h"

VNRepeatVisitorsFaceImage::VNRepeatVisitorsFaceImage(QByteArray, QWidget* parent) : QFrame(parent) {}
VNRepeatVisitorsFaceImage::~VNRepeatVisitorsFaceImage() = default;
void VNRepeatVisitorsFaceImage::ShowBtn(bool) {}
void VNRepeatVisitorsFaceImage::setSelectRes(bool) {}
bool VNRepeatVisitorsFaceImage::isSelectRes() const { return false; }
bool VNRepeatVisitorsFaceImage::hasPicture() const { return false; }
void VNRepeatVisitorsFaceImage::mousePressEvent(QMouseEvent*) {}
void VNRepeatVisitorsFaceImage::mouseReleaseEvent(QMouseEvent*) {}
void VNRepeatVisitorsFaceImage::enterEvent(QEvent*) {}
void VNRepeatVisitorsFaceImage::leaveEvent(QEvent*) {}
void VNRepeatVisitorsFaceImage::OnDelBtnClick() {}
bool VNRepeatVisitorsFaceImage::setStateProperty(const char*, bool) { return false; }
