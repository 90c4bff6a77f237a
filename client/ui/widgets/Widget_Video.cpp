/*
 * Switches a widget between painting its own dark rectangle and leaving its surface to an outside
 * renderer. setRender flips the flag that both paintEngine and paintEvent consult.
 */
#include "Widget_Video.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>

namespace {
const QColor kVideoFill(18, 27, 35);
} // namespace

Widget_Video::Widget_Video(QWidget *parent)
    : QWidget(parent)
{
}

Widget_Video::~Widget_Video() = default;

void Widget_Video::setRender(bool on)
{
    m_bRender = on;
    setAttribute(Qt::WA_PaintOnScreen, on);
    setAttribute(Qt::WA_NoSystemBackground, on);
    update();
    qDebug() << "set render:" << on;
}

QPaintEngine *Widget_Video::paintEngine() const
{
    // A null engine together with WA_PaintOnScreen tells Qt that the widget is drawn natively.
    return m_bRender ? nullptr : QWidget::paintEngine();
}

void Widget_Video::paintEvent(QPaintEvent *event)
{
    if (m_bRender)
        return;
    QPainter painter(this);
    painter.setBrush(QBrush(kVideoFill, Qt::SolidPattern));
    const QRect area(QPoint(0, 0), size());
    painter.drawRects(&area, 1);
    event->accept();
}
