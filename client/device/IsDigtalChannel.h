#pragma once

// Whether a device has digital (network camera) channels: a network recorder (device type 3)
// and an IP camera (device type 4) always do, any other device when it has more channels than
// analog ones. Pure; any arguments are valid.
bool IsDigtalDev(int devType, unsigned channelNum, unsigned analogNum);

// Whether channel `ch` of a device is a digital (network camera) channel: on a device that has
// digital channels (IsDigtalDev) the channels from `analogNum` on are digital. The comparison
// is unsigned 64-bit, so a channel number of -1 widened counts as digital on such a device.
// Pure; any arguments are valid.
bool IsDigtalChannel(int devType, unsigned channelNum, unsigned analogNum, unsigned long long ch);
