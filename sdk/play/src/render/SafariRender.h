#ifndef VN_SAFARI_RENDER_H
#define VN_SAFARI_RENDER_H

#include <memory>

#include "VideoView.h"
#include "render/BaseRender.h"

// The renderer of application types other than the desktop client's: shows the pictures in
// the same OpenGL view without overlay drawing. The flag asks for dewarping; the view shows
// the plain picture until a combination is chosen.
class CSafariRender : public CBaseRender {
public:
    CSafariRender(void* window, bool fisheye);
    ~CSafariRender() override;

    int Update(__VN_DEC_FRAME_S__* picture) override;
    int FishSetMode(int mode) override;
    int FishControl(void* request) override;

    bool HasView() const { return m_view != nullptr; }

protected:
    void StateChanged() override;

private:
    std::unique_ptr<vn::platform::IVideoView> m_view;
};

#endif
