#include "Model_ServiceLocator.h"

#include "VNAppSettings.h"

int Model_ServiceLocator::vn_nLoginType = 0;
VNStyleSheet* Model_ServiceLocator::s_widgetStyleSheet = nullptr;

VNAppSettings* Model_ServiceLocator::getSettings()
{
    return VNAppSettings::instance();
}

VNStyleSheet* Model_ServiceLocator::getWidgetStyleSheet()
{
    return s_widgetStyleSheet;
}

void Model_ServiceLocator::setWidgetStyleSheet(VNStyleSheet* styleSheet)
{
    s_widgetStyleSheet = styleSheet;
}
