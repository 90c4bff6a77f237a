#include "VNEditEmapWidget.h"

VNEditEmapWidget::VNEditEmapWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Emap_edit"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAcceptDrops(true);
}

VNEditEmapWidget::~VNEditEmapWidget() = default;

void VNEditEmapWidget::init(VNEmap* map, int, int)
{
    m_pEmap = map;
}

void VNEditEmapWidget::onTreeChannelResp(quint64)
{
}

void VNEditEmapWidget::modifyEmapObject()
{
}

void VNEditEmapWidget::deleteEmapObject()
{
}

void VNEditEmapWidget::addHotRegion()
{
}

void VNEditEmapWidget::clearAllAlarm()
{
}
