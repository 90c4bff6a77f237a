// Exports of the LAN search and the network settings change.

#include "LanSearch.h"
#include "VNNet.h"

VN_API void VNNetSearchDev(const VNNetSearchDevParam* param)
{
    if (param != nullptr) {
        vnnet::LanSearch::Broadcast(*param);
    }
}

VN_API void VNNetSearchDevPoint2Point(const VNNetSearchDevParam* param)
{
    // A null pointer is dropped without any callback, whereas an unusable range still delivers the
    // null record.
    if (param != nullptr) {
        vnnet::LanSearch::Range(*param);
    }
}

VN_API uint8_t VNNetSetNewDevInfoEx(const VNNetNewDevInfoParam* param)
{
    // Null gives 0, the same value as a change that nobody acknowledged.
    return param == nullptr ? 0 : vnnet::LanSearch::SetNewDevInfo(*param);
}

VN_API uint8_t VNNetSetNewDevInfo(const VNNetOldDevInfo* param)
{
    if (param == nullptr) {
        return 0;
    }
    // Converting first lets both exports share one path, in which SendsOldBody decides whether the
    // older body goes out too.
    const VNNetNewDevInfoParam converted = vnnet::LanSearch::FromOld(*param);
    return vnnet::LanSearch::SetNewDevInfo(converted);
}

VN_API int32_t VNNetSetDevInfo(void)
{
    return 0;
}

VN_API int32_t VNNetHttpReqDevStart(void)
{
    return 0;
}

VN_API void VNNetHttpReqDev(void) {}

VN_API void VNNetHttpReqDevStop(void) {}
