#pragma once

#include "ChannelNameSource.h"

// The channel-name source of the running client: channel numbers from the tree node and
// its device, texts from the interface string table.
class VNChannelNameSource : public ChannelNameSource
{
public:
    bool channelNumbers(vnChannelData* channel, int& number, int& analogCount) const override;
    QString text(int id) const override;
};
