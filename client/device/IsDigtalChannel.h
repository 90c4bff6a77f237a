#pragma once

// Whether channel `ch` of a device is a digital (network camera) channel: the channels from
// `analogNum` on are digital when the device mixes analog and digital channels, and every
// channel of a network recorder (device type 3) or an IP camera (device type 4) from
// `analogNum` on is digital even when the two counts agree. Pure; any arguments are valid.
bool IsDigtalChannel(int devType, unsigned channelNum, unsigned analogNum, unsigned long long ch);
