// The channel look-ups of the service locator. They read a channel's device, which the core
// layer that declares the locator cannot include; so they are defined here, with the tree.
#include "Model_ServiceLocator.h"

#include "DeviceIteminfo.h"
#include "vnChannelData.h"

int Model_ServiceLocator::getChFactoryType(vnChannelData* channel)
{
    DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
    return device ? device->FactoryType : kFactoryNone;
}

bool Model_ServiceLocator::isSupportVideoZoom(vnChannelData* channel)
{
    DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
    return device ? device->isSupportVideoZoom() : false;
}
