/*
 * Passes geometry, OSD texts, pictures and fisheye requests on to a platform video view made once
 * in the constructor. The view may be null, which is tested before use; Update and the fisheye
 * calls then answer -1. StateChanged sends the geometry as a whole, while Update sends the texts
 * ahead of the picture they belong to.
 */
#include "render/SafariRender.h"
#include "render/ViewBridge.h"

#include "render/AppleRender.h"

#include <cstring>

static_assert(CBaseRender::kOsdCount == vn::platform::kOsdPositions, "one OSD text per position of the view");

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
    if (m_view && !Flag()) {
        // The view without dewarping lays the OSD texts over each picture.
        __osd_info_t osd[kOsdCount];
        bool used[kOsdCount];
        GetAllOsdstring(osd, used);
        vn::platform::OsdTable texts;
        for (int i = 0; i < kOsdCount; ++i) {
            vn::platform::OsdText& t = texts[size_t(i)];
            const __osd_info_t& o = osd[i];
            t.used = used[i];
            t.left = o.left;
            t.top = o.top;
            t.right = o.right;
            t.bottom = o.bottom;
            t.red = o.red;
            t.green = o.green;
            t.blue = o.blue;
            // strnlen stops at the array's size, so a font name or text that fills its array
            // without a closing zero is not read past the end.
            t.font.assign(o.fontName, strnlen(o.fontName, sizeof o.fontName));
            t.fontSize = o.fontSize;
            t.text.assign(o.text, strnlen(o.text, sizeof o.text));
        }
        m_view->SetOsdTexts(texts);
    }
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
