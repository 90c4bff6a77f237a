/*
 * Decides by device type and channel counts whether a device, or one of its channels, is digital;
 * the second test builds on the first.
 */
#include "IsDigtalChannel.h"

namespace {

constexpr int kNetworkRecorderType = 3;
constexpr int kIpCameraType = 4;

} // namespace

bool IsDigtalDev(int devType, unsigned channelNum, unsigned analogNum)
{
    return devType == kNetworkRecorderType || devType == kIpCameraType || channelNum != analogNum;
}

bool IsDigtalChannel(int devType, unsigned channelNum, unsigned analogNum, unsigned long long ch)
{
    return IsDigtalDev(devType, channelNum, analogNum) && ch >= analogNum;
}
