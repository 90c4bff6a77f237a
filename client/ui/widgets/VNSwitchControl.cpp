/*
 * Keeps one checked flag, which a mouse press or setChecked() changes; either way assistive
 * technology is told, a repaint is queued and checkedChanged() can follow.
 */
#include "VNSwitchControl.h"

#include "VNSwitchControlAccessible.h"

#include <QAccessible>
#include <QPainter>
#include <QPixmap>

VNSwitchControl::VNSwitchControl(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(50, 25);
    VNSwitchControlAccessible::install();
}

VNSwitchControl::~VNSwitchControl() = default;

void VNSwitchControl::setImage(const QString &offImage, const QString &onImage)
{
    m_offImage = offImage;
    m_onImage = onImage;
    update();
}

void VNSwitchControl::setChecked(bool checked, bool notify)
{
    // An unchanged value sends nothing, so two switches connected to each other don't loop.
    if (checked == m_bChecked)
        return;
    m_bChecked = checked;
    announceState();
    if (notify)
        emit checkedChanged(checked);
    update();
}

void VNSwitchControl::announceState()
{
    QAccessible::State changed;
    // Marks which flag changed, not its new value; the value is read through state().
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void VNSwitchControl::mousePressEvent(QMouseEvent *)
{
    m_bChecked = !m_bChecked;
    announceState();
    update();
    emit checkedChanged(m_bChecked);
}

void VNSwitchControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap pixmap(m_bChecked ? m_onImage : m_offImage);
    if (pixmap.isNull())
        return;
    // Centres the picture: 40 × 20 pixels in the 50 × 25 switch start at x = 24 - 20 = 4, y = 12 -
    // 10 = 2.
    const int x = (width() - 1) / 2 - pixmap.width() / 2;
    const int y = (height() - 1) / 2 - pixmap.height() / 2;
    painter.drawPixmap(x, y, pixmap);
}
