#ifndef VNNET_DEV_RECORD_PLAY_BASE_H
#define VNNET_DEV_RECORD_PLAY_BASE_H

// What the exported playback functions steer on a remote playback or I-frame capture
// session once it runs: flow control, reposition, control codes and replay. The playback
// session implements it; the entry points check their arguments and forward.

#include <cstdint>

#include "DevSession.h"
#include "VNNet.h"

namespace vnnet {

class DevRecordPlayBase : public DevSession {
public:
    // Reposition codes besides the reverse-play control codes 20 to 26.
    static constexpr int kReposForward = -1;

    using DevSession::DevSession;

    // The consumer wants data again (flow control).
    virtual void ReqRecordData() = 0;
    // Moves the stream to the time span; returns once the device confirmed or the stream
    // closed. `code` is kReposForward or a reverse-play control code.
    virtual void ReposRecordData(const DateTime* span, int code) = 0;
    virtual void ReqRecordPlayCtrol(uint16_t control) = 0;
    // Releases a receive loop that paused after a reposition.
    virtual void ReplayRecordData() = 0;

    // The text of a control code for the printed control line ("normal", "I skip 2",
    // "reverse I continuous", ...; "err msg" above 26).
    static const char* get_playback_control_msg(uint32_t code);
};

}  // namespace vnnet

#endif
