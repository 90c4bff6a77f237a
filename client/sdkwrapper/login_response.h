#ifndef VN_SDKWRAPPER_LOGIN_RESPONSE_H
#define VN_SDKWRAPPER_LOGIN_RESPONSE_H

// The login response: the device's 1232-byte login reply as one JSON object whose keys,
// types and bit rules the client's readers depend on. Texts end at their field even when
// the device left out the terminating NUL.

#include <cstddef>
#include <cstdint>
#include <string>

#include "VNNet.h"

namespace vnwrap {

std::string login_response_json(const DevLoginRsp& reply);

// The text of a fixed field: up to its first NUL, never past the field.
std::string field_text(const char* field, std::size_t width);

}  // namespace vnwrap

#endif
