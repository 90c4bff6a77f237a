#pragma once

#include <QtGlobal>

class Widget_Playback_Video;

// The remote playback page's slot for its selected playback window. The page derives from
// it and hands its address to every window it creates; a window that becomes selected
// stores itself here and deselects the one stored before.
class VnIndexObject
{
public:
    virtual ~VnIndexObject() = default;
    // The page's window at this address, else null; the address is compared, never followed,
    // so that a window address read from drag data cannot name a stray object.
    virtual Widget_Playback_Video* windowAt(quint64 address) const
    {
        Q_UNUSED(address);
        return nullptr;
    }

    Widget_Playback_Video* m_pCurSelWnd = nullptr;
};
