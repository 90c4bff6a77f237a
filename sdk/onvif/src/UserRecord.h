#ifndef VN_ONVIF_USER_RECORD_H
#define VN_ONVIF_USER_RECORD_H

#include <cstddef>
#include <cstdint>

namespace vnonvif {

// The user parameter record (type 505), 65 bytes.
struct VNNet_UserRecord_s {
    char user[32];
    char password[32];
    uint8_t administrator; // 1 when the user's level is Administrator
};

static_assert(sizeof(VNNet_UserRecord_s) == 65, "user record is 65 bytes");
static_assert(offsetof(VNNet_UserRecord_s, password) == 32, "password at 32");
static_assert(offsetof(VNNet_UserRecord_s, administrator) == 64, "administrator flag at 64");

} // namespace vnonvif

#endif
