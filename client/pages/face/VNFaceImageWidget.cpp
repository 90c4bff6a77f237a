/*
 * Fills one picture tile and turns mouse input on it into looks and signals. The constructor sets
 * up the form and hides what the type does not show; later the owner's setters write the labels,
 * while the mouse handlers change the look through faceTileLook and emit. The full title is kept
 * beside the shown one, so that the event filter on the title label can shorten it afresh at each
 * resize. A left press and its release are joined by m_bLeftPress into one LeftbtnClicked.
 */
#include "VNFaceImageWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QVariant>

#include "FaceTileLook.h"
#include "PlainText.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNFacePicWidget.h"
#include "ui_VNFaceImageWidget.h"

namespace faceTile {

// The info button's sprite: four 20-pixel states side by side.
constexpr int kInfoSliceSize = 20;
constexpr int kSliceHorizontal = 3;
constexpr int kInfoStateSet = 6;

}  // namespace faceTile

VNFaceImageWidget::VNFaceImageWidget(QByteArray image, int type, QWidget* parent, bool showInfo)
    : QFrame(parent), m_type(type), ui(new Ui::VNFaceImageWidget), m_bShowInfo(showInfo)
{
    ui->setupUi(this);
    // Titles are often a person's name from a device.
    PlainText::labels({ui->m_pLabTime, ui->m_pLabCh, ui->m_pLabSimilarity});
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

    faceTileLook::initLooks(this, ui->m_pFrameTitle);
    faceTileLook::hideByKind(m_type, ui->m_pFrameBottom, ui->m_pLabSimilarity, ui->m_pChkSel);

    // With two states only, stateChanged carries 0 or 2, never the partial state 1.
    ui->m_pChkSel->setTristate(false);
    // Qt calls slots in the order of connection, so sendChkStatus goes out before
    // SendCurPicStatus.
    connect(ui->m_pChkSel, &QCheckBox::stateChanged, this, &VNFaceImageWidget::sendChkStatus);
    connect(ui->m_pChkSel, &QCheckBox::stateChanged, this, [this](int state) { emit SendCurPicStatus(this, state); });
    connect(ui->m_pBtnInfo, &QToolButton::clicked, this, &VNFaceImageWidget::OnInfoClick);
}

VNFaceImageWidget::~VNFaceImageWidget()
{
    // Frees only the struct of pointers; the widgets in it are children of the tile and go with
    // its base destructor.
    delete ui;
}

void VNFaceImageWidget::setTitleText(QString text)
{
    m_fullTitle = text;
    QString shown = text;
    m_bElided = geteElidedText(ui->m_pLabTime->font(), shown, ui->m_pLabTime->width());
    if (m_bElided) ui->m_pLabTime->setToolTip(PlainText::toolTip(text));
    ui->m_pLabTime->setText(shown);
}

// A title set before the tile is laid out was shortened to the label's initial width, which is
// narrower than the laid-out label: a page's times would all read as "2026-12-1...".
bool VNFaceImageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_pLabTime && event->type() == QEvent::Resize && !m_fullTitle.isEmpty()) {
        QString shown = m_fullTitle;
        const bool elided = geteElidedText(ui->m_pLabTime->font(), shown, ui->m_pLabTime->width());
        if (elided) ui->m_pLabTime->setToolTip(PlainText::toolTip(m_fullTitle));
        m_bElided = elided;
        // Setting a label's text can ask for a new layout and so bring another resize, hence an
        // unchanged text is not written again.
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
    return m_bElided ? m_fullTitle : ui->m_pLabTime->text();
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
    faceTileLook::setUpload(this, ui->m_pFrameTitle, m_type, ok);
}

void VNFaceImageWidget::setSelectRes(bool on)
{
    m_bSelectRes = on;
    faceTileLook::setLook(this, faceTileLook::kSelected, on);
}

void VNFaceImageWidget::OnInfoClick()
{
    emit OpenInfo(m_id);
}

bool VNFaceImageWidget::geteElidedText(QFont font, QString& text, int width)
{
    const QFontMetrics metrics(font);
    // A text exactly as wide as the label is left whole. Otherwise the target is the width less
    // three dots: with a label of 100 pixels and dots of 9, the shortened text, its ellipsis
    // included, fits in 91.
    if (width >= metrics.horizontalAdvance(text)) return false;
    text = metrics.elidedText(text, Qt::ElideRight, width - metrics.horizontalAdvance(QStringLiteral("...")));
    return true;
}

void VNFaceImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Toggled before picIsClick goes out, so a slot on that signal already reads the new state
    // from isSel().
    if (faceTileLook::pressToggles(m_type)) ui->m_pChkSel->toggle();
    emit picIsClick(m_id);
    // beginPress is the one place that can arm m_bLeftPress, which mouseReleaseEvent needs for
    // LeftbtnClicked.
    if (faceTileLook::beginPress(this, m_bLeftPress)) QFrame::mousePressEvent(event);
}

void VNFaceImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (!faceTileLook::endPress(this)) return;
    QFrame::mouseReleaseEvent(event);
    if (m_bLeftPress) {
        // Cleared before the signal, so a slot that leads to another release cannot get a second
        // one for the same press.
        m_bLeftPress = false;
        emit LeftbtnClicked();
    }
}

void VNFaceImageWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click as press, release, double click, release. The base class would treat
    // the third as a press; not calling it keeps the check box and picIsClick to one change and
    // one signal.
    if (event->button() != Qt::LeftButton) return;
    emit DoubleClicked(m_id);
}

void VNFaceImageWidget::enterEvent(QEvent* event)
{
    if (faceTileLook::setLook(this, faceTileLook::kHover, true)) QFrame::enterEvent(event);
}

void VNFaceImageWidget::leaveEvent(QEvent* event)
{
    if (faceTileLook::setLook(this, faceTileLook::kHover, false)) QFrame::leaveEvent(event);
}
