#pragma once

#include <QJsonObject>

namespace vnfacade {

// Reads a device's login answer, a text in `buffer` up to its first NUL (or `size` bytes),
// as a JSON object with members. False, with `out` unchanged, for anything else.
bool loginRspObject(const char* buffer, int size, QJsonObject& out);

}  // namespace vnfacade
