#pragma once

#include <QString>

// The themed picture that shows a play speed on the playback pages: steps 1 to 9 are the nine
// speeds from 1/16 to 16 times, 10 stands for single frames; any other step shows normal speed.
class PlaySpeedPictures
{
public:
    static constexpr unsigned kSingleFrameStep = 10;

    static QString nameOf(unsigned step);
};
