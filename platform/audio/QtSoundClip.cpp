/*
 * Plays and stops one sound file through a QSound that the clip owns and destroys along with
 * itself.
 */
#include "QtSoundClip.h"

#include <QSound>
#include <QString>

namespace vn {
namespace audio {

QtSoundClip::QtSoundClip(const std::string& path) : m_sound(std::make_unique<QSound>(QString::fromStdString(path))) {}

QtSoundClip::~QtSoundClip() = default;

void QtSoundClip::Play()
{
    m_sound->play();
}

void QtSoundClip::Stop()
{
    m_sound->stop();
}

} // namespace audio
} // namespace vn
