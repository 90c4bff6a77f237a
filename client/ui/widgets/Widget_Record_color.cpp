/*
 * Fills a fixed 400 by 250 pixel frame with one stored colour, outlined by the painter's default
 * pen.
 */
#include "Widget_Record_color.h"

#include <QPainter>

Widget_Record_color::Widget_Record_color(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(400, 250);
}

void Widget_Record_color::setBackground(const QColor &colour)
{
    m_colour = colour;
}

void Widget_Record_color::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(QBrush(m_colour, Qt::SolidPattern));
    const QRect area(QPoint(0, 0), size());
    painter.drawRects(&area, 1);
}
