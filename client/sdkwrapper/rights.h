#ifndef VN_SDKWRAPPER_RIGHTS_H
#define VN_SDKWRAPPER_RIGHTS_H

// Yes-or-no questions about a logged-in device, answered from what the device object
// holds: the login reply, the channel's status report and the all-status report.

#include <cstdint>
#include <string>

#include "VNNet.h"

namespace vnwrap {

// 1 when the account may do "term" on the channel ("preview", "remote playback",
// "download", "ptz"), else 0.
int has_authority(const DevLoginRsp& reply, const std::string& term, uint32_t channel);

// 1 when the device or the channel supports "term", else 0.
int has_ability(const DevLoginRsp& reply, const RemoteChnStatusRpt& channelReport, const DevAllStatusRpt& allStatus,
                const std::string& term);

}  // namespace vnwrap

#endif
