#include "VNXPComboBox.h"

#include <QPalette>

VNXPComboBox::VNXPComboBox(QWidget *parent)
    : QComboBox(parent)
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::black, Qt::SolidPattern));
    setPalette(pal);
}
