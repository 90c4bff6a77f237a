/*
 * Supplies channel names with live data: a channel's number together with its device's analog
 * count, and the text for a string id.
 */
#include "VNChannelNameSource.h"

#include "DeviceIteminfo.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

bool VNChannelNameSource::channelNumbers(vnChannelData* channel, int& number, int& analogCount) const
{
    DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
    if (!device) {
        // number and analogCount are left unset here, so read them only after true.
        return false;
    }
    number = int(channel->m_nChannelNo);
    analogCount = device->AnalogNum;
    return true;
}

QString VNChannelNameSource::text(int id) const
{
    return LoadStringFromID(id);
}
