#ifndef VN_SHORTAGE_LOG_H
#define VN_SHORTAGE_LOG_H

// The one log line of every shortage of memory or decoders in the player: the decoders and the
// play instances write it through here, so that the lines can be found by one prefix.
namespace vn::play {

void LogShortage(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace vn::play

#endif
