#include "VNFaceImageWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QVariant>

#include "ResFun.h"
#include "SSToolButton.h"
#include "VNFacePicWidget.h"
#include "ui_VNFaceImageWidget.h"

namespace faceTile {

const char kPropUpload[] = "upload";
const char kPropHover[] = "hover";
const char kPropSelected[] = "selected";
const char kPropPressed[] = "pressed";

// The info button's sprite: four 20-pixel states side by side.
constexpr int kInfoSliceSize = 20;
constexpr int kSliceHorizontal = 3;
constexpr int kInfoStateSet = 6;

// A press toggles the check box on every tile type but these.
bool pressToggles(int type)
{
    return type != 1 && type != 4;
}

}  // namespace faceTile

VNFaceImageWidget::VNFaceImageWidget(QByteArray image, int type, QWidget* parent, bool showInfo)
    : QFrame(parent), m_type(type), ui(new Ui::VNFaceImageWidget), m_bShowInfo(showInfo)
{
    ui->setupUi(this);
    ui->m_pWidgetPic->setPicture(image);
    ui->m_pLabTime->installEventFilter(this);

    // A hidden button is never shown again (the info setting is fixed at construction), so
    // only a shown one is given its sprite: the style sheet it makes is the dearest part of a
    // tile, and a page holds 30 of them.
    ui->m_pBtnInfo->setToolTip(QStringLiteral("Edit"));
    if (m_bShowInfo) {
        ui->m_pBtnInfo->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true),
                                       faceTile::kSliceHorizontal, faceTile::kInfoSliceSize, faceTile::kInfoStateSet,
                                       0);
    }
    ui->m_pBtnInfo->setVisible(m_bShowInfo);

    setProperty(faceTile::kPropUpload, true);
    setProperty(faceTile::kPropHover, false);
    setProperty(faceTile::kPropSelected, false);
    setProperty(faceTile::kPropPressed, false);
    // The style sheet colours the title bar by the upload state, read from the bar itself.
    ui->m_pFrameTitle->setProperty(faceTile::kPropUpload, true);

    switch (m_type) {
        case 0:
        case 3:
            ui->m_pFrameBottom->hide();
            break;
        case 2:
            ui->m_pLabSimilarity->hide();
            break;
        case 5:
            ui->m_pChkSel->hide();
            break;
        default:
            break;
    }

    ui->m_pChkSel->setTristate(false);
    connect(ui->m_pChkSel, &QCheckBox::stateChanged, this, &VNFaceImageWidget::sendChkStatus);
    connect(ui->m_pChkSel, &QCheckBox::stateChanged, this, [this](int state) { emit SendCurPicStatus(this, state); });
    connect(ui->m_pBtnInfo, &QToolButton::clicked, this, &VNFaceImageWidget::OnInfoClick);
}

VNFaceImageWidget::~VNFaceImageWidget()
{
    delete ui;
}

void VNFaceImageWidget::setTitleText(QString text)
{
    m_fullTitle = text;
    QString shown = text;
    m_bElided = geteElidedText(ui->m_pLabTime->font(), shown, ui->m_pLabTime->width());
    if (m_bElided) ui->m_pLabTime->setToolTip(text);
    ui->m_pLabTime->setText(shown);
}

// A title set before the tile is laid out was shortened to the label's initial width, which is
// narrower than the laid-out label: a page's times would all read as "2026-12-1...".
bool VNFaceImageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_pLabTime && event->type() == QEvent::Resize && !m_fullTitle.isEmpty()) {
        QString shown = m_fullTitle;
        const bool elided = geteElidedText(ui->m_pLabTime->font(), shown, ui->m_pLabTime->width());
        if (elided) ui->m_pLabTime->setToolTip(m_fullTitle);
        m_bElided = elided;
        if (ui->m_pLabTime->text() != shown) ui->m_pLabTime->setText(shown);
    }
    return QFrame::eventFilter(watched, event);
}

void VNFaceImageWidget::setLabText(QString text)
{
    setTitleText(text);
}

QString VNFaceImageWidget::getTitleText() const
{
    return m_bElided ? ui->m_pLabTime->toolTip() : ui->m_pLabTime->text();
}

QString VNFaceImageWidget::getName() const
{
    return ui->m_pLabTime->text();
}

void VNFaceImageWidget::setChNameText(QString text)
{
    ui->m_pLabCh->setText(text);
}

void VNFaceImageWidget::setSimilarityText(QString text)
{
    ui->m_pLabSimilarity->setText(text);
}

bool VNFaceImageWidget::isSel() const
{
    return ui->m_pChkSel->isChecked();
}

void VNFaceImageWidget::setChkState(bool on)
{
    ui->m_pChkSel->setChecked(on);
}

void VNFaceImageWidget::setUploadSuccess(bool ok)
{
    if (m_type != 0) return;
    if (setStateProperty(faceTile::kPropUpload, ok)) {
        ui->m_pFrameTitle->setProperty(faceTile::kPropUpload, ok);
        ui->m_pFrameTitle->style()->unpolish(ui->m_pFrameTitle);
        ui->m_pFrameTitle->style()->polish(ui->m_pFrameTitle);
        ui->m_pFrameTitle->update();
    }
}

void VNFaceImageWidget::setSelectRes(bool on)
{
    m_bSelectRes = on;
    setStateProperty(faceTile::kPropSelected, on);
}

void VNFaceImageWidget::OnInfoClick()
{
    emit OpenInfo(m_id);
}

bool VNFaceImageWidget::geteElidedText(QFont font, QString& text, int width)
{
    const QFontMetrics metrics(font);
    if (width >= metrics.horizontalAdvance(text)) return false;
    text = metrics.elidedText(text, Qt::ElideRight, width - metrics.horizontalAdvance(QStringLiteral("...")));
    return true;
}

bool VNFaceImageWidget::setStateProperty(const char* name, bool value)
{
    if (property(name).toBool() == value) return false;
    setProperty(name, value);
    restyle();
    return true;
}

void VNFaceImageWidget::restyle()
{
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void VNFaceImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (faceTile::pressToggles(m_type)) ui->m_pChkSel->toggle();
    emit picIsClick(m_id);
    if (property(faceTile::kPropPressed).toBool()) return;
    m_bLeftPress = true;
    setStateProperty(faceTile::kPropPressed, true);
    QFrame::mousePressEvent(event);
}

void VNFaceImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (!property(faceTile::kPropPressed).toBool()) return;
    setStateProperty(faceTile::kPropPressed, false);
    QFrame::mouseReleaseEvent(event);
    if (m_bLeftPress) {
        m_bLeftPress = false;
        emit LeftbtnClicked();
    }
}

void VNFaceImageWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    emit DoubleClicked(m_id);
}

void VNFaceImageWidget::enterEvent(QEvent* event)
{
    if (setStateProperty(faceTile::kPropHover, true)) QFrame::enterEvent(event);
}

void VNFaceImageWidget::leaveEvent(QEvent* event)
{
    if (setStateProperty(faceTile::kPropHover, false)) QFrame::leaveEvent(event);
}
