/*
 * Draws one picture tile and turns mouse activity into dynamic properties and signals. The mouse
 * handlers and setSelectRes all go through setStateProperty, which restyles the tile only on a
 * real change. A left press and the delete button report m_nId to the owner, so the id has to be
 * set before the operator can use the tile.
 */
#include "VNRepeatVisitorsFaceImage.h"

#include <QMouseEvent>
#include <QStyle>
#include <QVariant>

#include "ResFun.h"
#include "SSToolButton.h"
#include "VNFacePicWidget.h"
#include "ui_VNRepeatVisitorsFaceImage.h"

namespace {

const char kPropHover[] = "hover";
const char kPropPressed[] = "pressed";
const char kPropSelected[] = "selected";

// The delete button's sprite: 20-pixel states side by side.
constexpr int kSliceHorizontal = 3;
constexpr int kDeleteSliceSize = 20;
constexpr int kDeleteStateSet = 6;

}  // namespace

VNRepeatVisitorsFaceImage::VNRepeatVisitorsFaceImage(QByteArray picture, QWidget* parent)
    : QFrame(parent), ui(new Ui::VNRepeatVisitorsFaceImage)
{
    ui->setupUi(this);
    ui->m_FacePic->setPicture(picture);
    ui->m_pBtnDel->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/delete"), true),
                                  kSliceHorizontal, kDeleteSliceSize, kDeleteStateSet, 0);
    connect(ui->m_pBtnDel, &QToolButton::clicked, this, &VNRepeatVisitorsFaceImage::OnDelBtnClick);
    setProperty(kPropHover, false);
    setProperty(kPropPressed, false);
    setProperty(kPropSelected, false);
}

VNRepeatVisitorsFaceImage::~VNRepeatVisitorsFaceImage()
{
    delete ui;
}

void VNRepeatVisitorsFaceImage::ShowBtn(bool show)
{
    ui->m_pBtnDel->setVisible(show);
}

void VNRepeatVisitorsFaceImage::setSelectRes(bool on)
{
    setStateProperty(kPropSelected, on);
}

bool VNRepeatVisitorsFaceImage::isSelectRes() const
{
    return property(kPropSelected).toBool();
}

bool VNRepeatVisitorsFaceImage::hasPicture() const
{
    return ui->m_FacePic->hasImage();
}

void VNRepeatVisitorsFaceImage::OnDelBtnClick()
{
    emit DelPicReq(m_nId);
}

bool VNRepeatVisitorsFaceImage::setStateProperty(const char* name, bool value)
{
    // An unset property reads as false, and an unchanged value costs no restyling.
    if (property(name).toBool() == value) return false;
    setProperty(name, value);
    // Qt does not reevaluate style sheet selectors when a dynamic property changes; without
    // unpolish and polish the tile would keep its old look.
    style()->unpolish(this);
    style()->polish(this);
    update();
    return true;
}

void VNRepeatVisitorsFaceImage::mousePressEvent(QMouseEvent* event)
{
    // Returning without the base call leaves the event accepted, so a press of another button
    // stops here. The base handler ignores the event, which passes a left press on to the parent.
    if (event->button() != Qt::LeftButton) return;
    emit RepeatPicIsClick(m_nId);
    if (setStateProperty(kPropPressed, true)) QFrame::mousePressEvent(event);
}

void VNRepeatVisitorsFaceImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (setStateProperty(kPropPressed, false)) QFrame::mouseReleaseEvent(event);
}

void VNRepeatVisitorsFaceImage::enterEvent(QEvent* event)
{
    if (setStateProperty(kPropHover, true)) QFrame::enterEvent(event);
}

void VNRepeatVisitorsFaceImage::leaveEvent(QEvent* event)
{
    if (setStateProperty(kPropHover, false)) QFrame::leaveEvent(event);
}
