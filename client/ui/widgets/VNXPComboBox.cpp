/*
 * Copies the inherited palette and changes only one brush, once, at construction.
 */
#include "VNXPComboBox.h"

#include <QPalette>

VNXPComboBox::VNXPComboBox(QWidget* parent) : QComboBox(parent)
{
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::black, Qt::SolidPattern));
    setPalette(p);
}
