#include "vnPicSelwidget.h"

vnPicSelwidget::vnPicSelwidget(QWidget* parent) : QWidget(parent) {}
vnPicSelwidget::~vnPicSelwidget() = default;
void vnPicSelwidget::AddPicWidget(QList<QJsonObject>) {}
void vnPicSelwidget::AddHeadPicByMore(QList<QJsonObject>) {}
void vnPicSelwidget::AddHeadPicBySingle(QList<QJsonObject>) {}
void vnPicSelwidget::RepeatAddPicWidget(QList<QJsonObject>, int, DeviceIteminfo*, VNRepeatVisitorsObj*) {}
void vnPicSelwidget::FaceConfigAddEtrFace(QList<QJsonObject>, DeviceIteminfo*, QJsonObject) {}
void vnPicSelwidget::setBtn(bool) {}
void vnPicSelwidget::getSelPic(QList<QJsonObject>&) {}
void vnPicSelwidget::delSelPic(QJsonObject) {}
void vnPicSelwidget::delPicById(QJsonObject) {}
void vnPicSelwidget::SetSelPicEffect(VNFaceImageWidget*) {}
void vnPicSelwidget::DelAddPic(bool) {}
void vnPicSelwidget::AdditionalPic(DeviceIteminfo*) {}
void vnPicSelwidget::selPicByLocal(QList<QJsonObject>&) {}
bool vnPicSelwidget::selPicByDevCapture(QList<QJsonObject>&) { return false; }
void vnPicSelwidget::OnAddExtrPicJson(QList<QJsonObject>) {}
QList<VNFaceImageWidget*> vnPicSelwidget::faceTiles() const { return {}; }
QList<VNRepeatVisitorsFaceImage*> vnPicSelwidget::extraTiles() const { return {}; }
void vnPicSelwidget::selPic(bool) {}
void vnPicSelwidget::delSelPic() {}
void vnPicSelwidget::OnDelPicReq(int) {}
void vnPicSelwidget::OnPicIsClickReq(int) {}
void vnPicSelwidget::OnDelFaceFinish(QJsonObject) {}
void vnPicSelwidget::RepeatAddExtraFaceFinish(QJsonObject) {}
void vnPicSelwidget::on_btn_forward_clicked() {}
void vnPicSelwidget::on_btn_backward_clicked() {}
#include "DeviceIteminfo.h"
DeviceIteminfo* vnPicSelwidget::device() const { return m_pDevice; }
