#include "SelChannelWidget.h"

SelChannelWidget::SelChannelWidget(QWidget* parent) : QWidget(parent) {}
SelChannelWidget::~SelChannelWidget() = default;
int SelChannelWidget::initChsList(DeviceIteminfo*) { return 0; }
void SelChannelWidget::getChkChannels(QList<int>&) {}
void SelChannelWidget::OnSelAllClicked(bool) {}
