#include "render/SafariRender.h"

#include "render/AppleRender.h"

CSafariRender::CSafariRender(void* window, bool fisheye)
    : CBaseRender(window, fisheye), m_view(vn::platform::CreateVideoView(window, &CAppleRender::Layout))
{
}

CSafariRender::~CSafariRender() = default;

void CSafariRender::StateChanged()
{
    if (!m_view) {
        return;
    }
    const RenderGeometry g = Geometry();
    vn::platform::VideoViewState state;
    state.proportionMode = g.proportionMode;
    state.zoomed = g.zoomed;
    state.areaLeft = g.areaLeft;
    state.areaRight = g.areaRight;
    state.areaTop = g.areaTop;
    state.areaBottom = g.areaBottom;
    m_view->SetState(state);
}

int CSafariRender::Update(__VN_DEC_FRAME_S__* picture)
{
    if (!m_view || picture == nullptr || picture->pY == nullptr || picture->pU == nullptr
        || picture->pV == nullptr) {
        return -1;
    }
    SetPictureSize(picture->uWidth, picture->uHeight);
    m_view->Update({picture->pY, picture->pU, picture->pV, picture->nYStride, picture->nUVStride,
                    int(picture->uWidth), int(picture->uHeight)});
    return 0;
}

int CSafariRender::FishSetMode(int)
{
    return m_view ? 0 : -1;
}

int CSafariRender::FishControl(void*)
{
    return -1;
}
