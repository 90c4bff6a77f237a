#include "IsDigtalChannel.h"

namespace {

constexpr int kNetworkRecorderType = 3;
constexpr int kIpCameraType = 4;

} // namespace

bool IsDigtalChannel(int devType, unsigned channelNum, unsigned analogNum, unsigned long long ch)
{
    const bool hasDigital =
        devType == kNetworkRecorderType || devType == kIpCameraType || channelNum != analogNum;
    return hasDigital && ch >= analogNum;
}
