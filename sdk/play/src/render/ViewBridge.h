#ifndef VN_VIEW_BRIDGE_H
#define VN_VIEW_BRIDGE_H

// What both renderer kinds hand to their video view: the geometry of the renderer as the
// view's state, and a decoded picture as the view's I420 picture.

#include "VideoView.h"
#include "decoder/DecFrame.h"
#include "render/BaseRender.h"

namespace vn::render {

inline vn::platform::VideoViewState ViewStateOf(const RenderGeometry& g)
{
    vn::platform::VideoViewState state;
    state.proportionMode = g.proportionMode;
    state.zoomed = g.zoomed;
    state.areaLeft = g.areaLeft;
    state.areaRight = g.areaRight;
    state.areaTop = g.areaTop;
    state.areaBottom = g.areaBottom;
    return state;
}

// Hands a three-plane picture to the view; false for a missing view or plane.
inline bool ShowOnView(vn::platform::IVideoView* view, const __VN_DEC_FRAME_S__* picture)
{
    if (view == nullptr || picture == nullptr || picture->pY == nullptr || picture->pU == nullptr
        || picture->pV == nullptr) {
        return false;
    }
    view->Update({picture->pY, picture->pU, picture->pV, picture->nYStride, picture->nUVStride,
                  int(picture->uWidth), int(picture->uHeight)});
    return true;
}

// The Update of both renderer kinds: the picture's size is kept for the geometry and the
// picture handed to the view; -1 without a view or a plane.
inline int UpdateView(CBaseRender& render, vn::platform::IVideoView* view, const __VN_DEC_FRAME_S__* picture)
{
    if (view == nullptr || picture == nullptr || picture->pY == nullptr || picture->pU == nullptr
        || picture->pV == nullptr) {
        return -1;
    }
    render.SetPictureSize(picture->uWidth, picture->uHeight);
    return ShowOnView(view, picture) ? 0 : -1;
}

} // namespace vn::render

#endif
