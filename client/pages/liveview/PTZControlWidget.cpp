#include "PTZControlWidget.h"

PTZControlWidget::PTZControlWidget(QWidget* parent) : QWidget(parent) {}
