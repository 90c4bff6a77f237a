#ifndef VN_ONVIF_USER_RECORD_H
#define VN_ONVIF_USER_RECORD_H

#include "VNNet.h"

namespace vnonvif {

// The record is the device network SDK's; the ONVIF mappers fill it.
using ::VNNet_UserRecord_s;

} // namespace vnonvif

#endif
