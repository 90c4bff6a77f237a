#ifndef VN_ONVIF_PARAM_SYSTEM_TIME_H
#define VN_ONVIF_PARAM_SYSTEM_TIME_H

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "SystemTimeRecord.h"
#include "VNParamBase.h"

// The camera's date, time and zone through the device management service. The device
// session uses it right after a login to set the camera's clock and zone from this
// computer and to read them back.
class CVNParamSystemTime : public CVNParamBase {
public:
    bool Get_Dev_SystemDateTime(vnonvif::VNNet_SysTemDateAndTime_s& record);
    bool Set_Dev_SystemDateTime(const vnonvif::VNNet_SysTemDateAndTime_s& record);

    // The POSIX zone text with its first sign swapped: the first "+" becomes "-", or,
    // without a "+", the first "-" becomes "+".
    static std::string SwapFirstSign(const std::string& text);
};

#endif
