/*
 * Shows one face picture with a title, further labels and a check box, and reports clicks on it.
 * The kind given at construction decides through faceTileLook which parts are hidden and whether a
 * press toggles the box. The check state lives in the check box alone; the selected look is a
 * separate flag that isSel() does not read.
 */
#include "vnAttendanceFaceImageWidget.h"

#include <QCheckBox>
#include <QMouseEvent>

#include "FaceTileLook.h"
#include "PlainText.h"
#include "VNFacePicWidget.h"
#include "ui_vnAttendanceFaceImageWidget.h"

vnAttendanceFaceImageWidget::vnAttendanceFaceImageWidget(QByteArray image, int kind, QWidget* parent)
    : QFrame(parent), m_nKind(kind), ui(new Ui::vnAttendanceFaceImageWidget)
{
    ui->setupUi(this);
    PlainText::labels({ui->m_pLabTime, ui->m_pLabCh, ui->m_pLabSimilarity});
    ui->m_pWidgetPic->setPicture(image);
    faceTileLook::initLooks(this, ui->m_pFrameTitle);
    faceTileLook::hideByKind(m_nKind, ui->m_pFrameBottom, ui->m_pLabSimilarity, ui->m_pChkSel);
    // Connected last, so nothing done during the set-up above is reported.
    connect(ui->m_pChkSel, &QCheckBox::stateChanged, this, &vnAttendanceFaceImageWidget::sendChkStatus);
}

vnAttendanceFaceImageWidget::~vnAttendanceFaceImageWidget()
{
    // Frees only the struct of pointers; the child widgets belong to this frame and go with it.
    delete ui;
}

void vnAttendanceFaceImageWidget::setTitleText(QString text)
{
    ui->m_pLabTime->setText(text);
    // The check box has no text of its own: it is read by the tile's title (the person).
    ui->m_pChkSel->setAccessibleName(text);
}

QString vnAttendanceFaceImageWidget::getTitleText() const
{
    return ui->m_pLabTime->text();
}

void vnAttendanceFaceImageWidget::setChNameText(QString text)
{
    ui->m_pLabCh->setText(text);
}

void vnAttendanceFaceImageWidget::setSimilarityText(QString text)
{
    ui->m_pLabSimilarity->setText(text);
}

bool vnAttendanceFaceImageWidget::isSel() const
{
    return ui->m_pChkSel->isChecked();
}

void vnAttendanceFaceImageWidget::setChkState(bool on)
{
    // The box signals only a real change, so setting the state it already has sends no
    // sendChkStatus.
    ui->m_pChkSel->setChecked(on);
}

void vnAttendanceFaceImageWidget::setUploadSuccess(bool ok)
{
    faceTileLook::setUpload(this, ui->m_pFrameTitle, m_nKind, ok);
}

void vnAttendanceFaceImageWidget::setSelectRes(bool on)
{
    m_bSelectRes = on;
    faceTileLook::setLook(this, faceTileLook::kSelected, on);
}

void vnAttendanceFaceImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Toggling comes first, so receivers of picIsClick already see the new check state. A press on
    // the check box itself is taken by the box and does not arrive here, so it is not toggled
    // twice.
    if (faceTileLook::pressToggles(m_nKind)) ui->m_pChkSel->toggle();
    emit picIsClick(m_id);
    if (faceTileLook::beginPress(this, m_bLeftPress)) QFrame::mousePressEvent(event);
}

void vnAttendanceFaceImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (!faceTileLook::endPress(this)) return;
    QFrame::mouseReleaseEvent(event);
    if (m_bLeftPress) {
        // Cleared before the signal, so a receiver that leads back into this tile does not find
        // the old press still pending.
        m_bLeftPress = false;
        emit LeftbtnClicked();
    }
}

void vnAttendanceFaceImageWidget::enterEvent(QEvent* event)
{
    if (faceTileLook::setLook(this, faceTileLook::kHover, true)) QFrame::enterEvent(event);
}

void vnAttendanceFaceImageWidget::leaveEvent(QEvent* event)
{
    if (faceTileLook::setLook(this, faceTileLook::kHover, false)) QFrame::leaveEvent(event);
}
