#pragma once

#include "StreamStatus.h"

#include <QList>

// The saved state of one live page: its screen layout, the screen page shown and the channel of
// every occupied cell. The live page fills it when the window status is saved and applies it
// when the status is restored.
struct MainViewStatus
{
    int screenIndex = 0;      // index of the screen layout
    int screenBeginIndex = 0; // first cell of the screen page that was shown
    int isScreenEnlarge = 0;  // 1 when one cell filled the whole grid
    // Tour fields: part of the format, always written as 0.
    int autoSwitchInterval = 0;
    int autoSwitchIndependent = 0;
    int autoSwitchIsOn = 0;
    QList<StreamStatus> streams; // occupied cells, in cell order
};
