#ifndef VN_PLATFORM_SOUND_CLIP_H
#define VN_PLATFORM_SOUND_CLIP_H

#include <memory>
#include <string>

namespace vn {
namespace audio {

// One sound file kept ready to play and stop again, for a page that plays a file on demand and
// stops it when asked. Called on the GUI thread; destroying it stops the sound.
class ISoundClip {
public:
    virtual ~ISoundClip() = default;

    virtual void Play() = 0;
    virtual void Stop() = 0;
};

// A clip of the WAV file on the machine's sound output.
std::unique_ptr<ISoundClip> OpenSoundClip(const std::string& path);

} // namespace audio
} // namespace vn

#endif
