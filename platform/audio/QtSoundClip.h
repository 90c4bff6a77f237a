#ifndef VN_PLATFORM_QT_SOUND_CLIP_H
#define VN_PLATFORM_QT_SOUND_CLIP_H

#include <memory>
#include <string>

#include "SoundClip.h"

class QSound;

namespace vn {
namespace audio {

// A sound file kept in a QSound.
class QtSoundClip : public ISoundClip {
public:
    explicit QtSoundClip(const std::string& path);
    ~QtSoundClip() override;

    void Play() override;
    void Stop() override;

private:
    std::unique_ptr<QSound> m_sound;
};

} // namespace audio
} // namespace vn

#endif
