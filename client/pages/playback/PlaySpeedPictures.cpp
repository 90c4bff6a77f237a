/*
 * Maps a speed step to a picture name through a table whose order must follow the steps, slowest
 * first.
 */
#include "PlaySpeedPictures.h"

namespace {

const char* const kSpeedPictures[] = {"playback/slower_16", "playback/slower_8", "playback/slower_4",
                                      "playback/slower_2",  "playback/faster_nor", "playback/faster_2",
                                      "playback/faster_4",  "playback/faster_8",  "playback/faster_16"};
constexpr unsigned kStepCount = sizeof(kSpeedPictures) / sizeof(kSpeedPictures[0]);

}  // namespace

QString PlaySpeedPictures::nameOf(unsigned step)
{
    // Steps count from 1, so step 5 reads index 4, the normal picture; 0 is kept out before the
    // subtraction could wrap.
    if (step >= 1 && step <= kStepCount) {
        return QLatin1String(kSpeedPictures[step - 1]);
    }
    if (step == kSingleFrameStep) {
        return QStringLiteral("playback/Single");
    }
    return QStringLiteral("playback/faster_nor");
}
