#ifndef VN_ONVIF_SYSTEM_TIME_RECORD_H
#define VN_ONVIF_SYSTEM_TIME_RECORD_H

#include "VNNet.h"

namespace vnonvif {

// The record is the device network SDK's; the ONVIF mappers fill it.
using ::VNNet_SysTemDateAndTime_s;

} // namespace vnonvif

#endif
