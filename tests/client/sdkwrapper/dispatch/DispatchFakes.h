#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vn_sdk_wrapper.h"

// What the stand-in back ends saw: the functions called, in order, and the last login
// record. Each stand-in answers a value derived from its own name, so a result tells which
// back end produced it.
namespace DispatchFakes {

std::vector<std::string>& calls();
void record(const char* name);
device_login_param& lastLogin();
int login(const char* name, const device_login_param* param);
int& pictureId();
int nextPictureId();
int& lastPictureId();

long long valueOf(const std::string& name);
// When set, the preview, remote and local playback and upgrade starts report {"status": this text}
// through the request's callback before they answer, as a stream that opens at once or a
// transfer the device refuses at once does.
const char*& startStatus();
// When set, the local playback start answers null after its status, as a player that
// reports why it could not open the file does.
bool& refuseLocalStart();

template <class T>
T as(long long value);
template <>
inline int as<int>(long long value) { return int(value); }
template <>
inline uint64_t as<uint64_t>(long long value) { return uint64_t(value); }
template <>
inline void* as<void*>(long long value) { return reinterpret_cast<void*>(intptr_t(value)); }

template <class T>
T answer(const char* name)
{
    record(name);
    return as<T>(valueOf(name));
}

}  // namespace DispatchFakes
