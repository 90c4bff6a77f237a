#include "render/SafariRender.h"
#include "render/ViewBridge.h"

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
    m_view->SetState(vn::render::ViewStateOf(Geometry()));
}

int CSafariRender::Update(__VN_DEC_FRAME_S__* picture)
{
    return vn::render::UpdateView(*this, m_view.get(), picture);
}

int CSafariRender::FishSetMode(int mode)
{
    if (!m_view) {
        return -1;
    }
    m_view->SetFisheyeMode(mode);
    return 0;
}

int CSafariRender::FishControl(void* request)
{
    return m_view ? m_view->FisheyeControl(request) : -1;
}
