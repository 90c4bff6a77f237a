#pragma once

class Widget_Playback_Video;

// The remote playback page's slot for its selected playback window. The page derives from
// it and hands its address to every window it creates; a window that becomes selected
// stores itself here and deselects the one stored before.
class VnIndexObject
{
public:
    Widget_Playback_Video* m_pCurSelWnd = nullptr;
};
