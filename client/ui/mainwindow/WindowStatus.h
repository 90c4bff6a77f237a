#pragma once

#include "ViewStatus.h"

#include <QList>
#include <QRect>

// One saved window that held at least one live page: where it stood and which live pages it had.
struct WindowStatus
{
    QRect windowGeometry;      // normal (not maximised) geometry; null when unknown
    bool isFullScreen = false; // the window was maximised
    bool isCurWindow = false;  // the window was the active one; not applied
    bool isMainWindow = false; // false: a dragged-out sub-window
    int maxTabIndex = 0;       // tab count of its title bar minus 1; not applied
    QList<ViewStatus> views;
};
