#include "vnAttendanceFaceImageWidget.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QStyle>
#include <QVariant>

#include "VNFacePicWidget.h"
#include "ui_vnAttendanceFaceImageWidget.h"

namespace attendanceTile {

const char kPropUpload[] = "upload";
const char kPropHover[] = "hover";
const char kPropSelected[] = "selected";
const char kPropPressed[] = "pressed";

// A press toggles the check box on every kind but these.
bool pressToggles(int kind)
{
    return kind != 1 && kind != 4;
}

}  // namespace attendanceTile

vnAttendanceFaceImageWidget::vnAttendanceFaceImageWidget(QByteArray image, int kind, QWidget* parent)
    : QFrame(parent), m_nKind(kind), ui(new Ui::vnAttendanceFaceImageWidget)
{
    using namespace attendanceTile;
    ui->setupUi(this);
    ui->m_pWidgetPic->setPicture(image);

    setProperty(kPropUpload, true);
    setProperty(kPropHover, false);
    setProperty(kPropSelected, false);
    setProperty(kPropPressed, false);
    // The title's colour rule reads the upload look from the title frame itself.
    ui->m_pFrameTitle->setProperty(kPropUpload, true);

    switch (m_nKind) {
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
    connect(ui->m_pChkSel, &QCheckBox::stateChanged, this, &vnAttendanceFaceImageWidget::sendChkStatus);
}

vnAttendanceFaceImageWidget::~vnAttendanceFaceImageWidget()
{
    delete ui;
}

void vnAttendanceFaceImageWidget::setTitleText(QString text)
{
    ui->m_pLabTime->setText(text);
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
    ui->m_pChkSel->setChecked(on);
}

void vnAttendanceFaceImageWidget::setUploadSuccess(bool ok)
{
    if (m_nKind != 0) return;
    if (setLook(attendanceTile::kPropUpload, ok)) {
        ui->m_pFrameTitle->setProperty(attendanceTile::kPropUpload, ok);
        restyle(ui->m_pFrameTitle);
    }
}

void vnAttendanceFaceImageWidget::setSelectRes(bool on)
{
    m_bSelectRes = on;
    setLook(attendanceTile::kPropSelected, on);
}

bool vnAttendanceFaceImageWidget::setLook(const char* name, bool value)
{
    if (property(name).toBool() == value) return false;
    setProperty(name, value);
    restyle(this);
    return true;
}

void vnAttendanceFaceImageWidget::restyle(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void vnAttendanceFaceImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (attendanceTile::pressToggles(m_nKind)) ui->m_pChkSel->toggle();
    emit picIsClick(m_id);
    if (property(attendanceTile::kPropPressed).toBool()) return;
    m_bLeftPress = true;
    setLook(attendanceTile::kPropPressed, true);
    QFrame::mousePressEvent(event);
}

void vnAttendanceFaceImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (!property(attendanceTile::kPropPressed).toBool()) return;
    setLook(attendanceTile::kPropPressed, false);
    QFrame::mouseReleaseEvent(event);
    if (m_bLeftPress) {
        m_bLeftPress = false;
        emit LeftbtnClicked();
    }
}

void vnAttendanceFaceImageWidget::enterEvent(QEvent* event)
{
    if (setLook(attendanceTile::kPropHover, true)) QFrame::enterEvent(event);
}

void vnAttendanceFaceImageWidget::leaveEvent(QEvent* event)
{
    if (setLook(attendanceTile::kPropHover, false)) QFrame::leaveEvent(event);
}
