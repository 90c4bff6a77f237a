#pragma once

#include <QString>

class vnChannelData;

// What the channel-name rule needs from the layers above the core: a channel's number with
// its device's analog channel count, and interface texts by string id. The device-tree
// layer installs one at start-up through Model_ServiceLocator::setChannelNameSource.
class ChannelNameSource
{
public:
    virtual ~ChannelNameSource() = default;
    // False when the channel has no device.
    virtual bool channelNumbers(vnChannelData* channel, int& number, int& analogCount) const = 0;
    virtual QString text(int id) const = 0;
};
