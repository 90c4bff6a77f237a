#include "VnToolButton.h"

#include <QMouseEvent>

VnToolButton::VnToolButton(QWidget* parent) : QToolButton(parent)
{
    setStyleSheet(QStringLiteral("border:0px;"));
}

void VnToolButton::clickResponse()
{
    emit clicked(this);
}

void VnToolButton::mousePressEvent(QMouseEvent* event)
{
    // The press is the click; QToolButton never sees it, so no pressed look and no release click.
    event->accept();
    emit clicked(this);
}
