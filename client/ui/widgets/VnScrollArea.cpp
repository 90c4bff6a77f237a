/*
 * Neither handler calls QScrollArea, so nothing scrolls; ignore() makes Qt offer the event to the
 * parent.
 */
#include "VnScrollArea.h"

#include <QKeyEvent>
#include <QWheelEvent>

VnScrollArea::VnScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

void VnScrollArea::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void VnScrollArea::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}
