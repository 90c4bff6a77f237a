#pragma once

class Widget_LocalPlayback_Video;

// The local playback page's note of its selected play window, shared by the page and every
// play window it hands it to; the windows keep it on selection. GUI thread only.
class VnLocalIndexObject
{
public:
    // The selected play window; null when none is selected.
    Widget_LocalPlayback_Video* m_pSelectedWnd = nullptr;
};
