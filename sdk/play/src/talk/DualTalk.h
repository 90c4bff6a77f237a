#ifndef VN_DUAL_TALK_H
#define VN_DUAL_TALK_H

#include "PlayInstance.h"
#include "audio/AudioRenderWrapper.h"

// The two-way talk instance: captures the microphone into talk frames that go to the owner's
// talk callback (which sends them to the device), and plays the audio frames the device
// sends back. Both directions are held by one sound part; device audio plays whether or not
// capture runs.
//
// Threads: the talk and level callbacks run on the sound input's thread, so the owner's
// callbacks must be thread-safe; they may ask for volume and mute or register a level
// callback, but must not register the talk callback or start or stop talk, which wait for
// them. Received frames play on
// the thread that gives them. Start, stop and the registrations come from the owner's thread.
class CDualTalk : public CPlayInstance {
public:
    CDualTalk();
    ~CDualTalk() override;

    // One audio frame from the device, `size` bytes with its head: 0 played (or held back
    // until enough sound is buffered), -1 for no frame, a control frame, a frame that is not
    // audio or one that cannot be decoded.
    int InputNetFrame(const __VN_FRAME_S__* frame, int size) override;
    int SetPlayVolume(int volume) override;
    int GetPlayVolume() override;
    int SetMute(bool mute) override;
    int GetMute() override;
    // 0 when capture runs; -1 without a microphone (or without a config for an instance that
    // was never given a talk callback). Device audio keeps playing either way.
    int StartDualTalk(AudioTalkConfig_t* config) override;
    int StopDualTalk() override;
    int RegisterSetDualCallback(VNPlayTalkAudioCallback callback, void* user) override;
    int RegisterSetAudioDbCallback(VNPlayAudioDbCallback callback, void* user) override;

    // The sound part (for tests).
    AudioRenderWrapper& Sound() { return m_sound; }

private:
    AudioRenderWrapper m_sound;
};

#endif
