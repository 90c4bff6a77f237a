#pragma once

#include <QtGlobal>

// One video cell of a live page that held a channel when the window status was saved.
struct StreamStatus
{
    qint64 groupChannelID = 0; // id of the channel's node in the group tree; 0 names none
    int videoIndex = 0;        // the cell's index in the grid
    int isCurSelected = 0;     // 1 for the selected cell
    int isSoundOn = 0;         // 1 when the cell's sound was on
};
