#ifndef VN_APPLE_RENDER_H
#define VN_APPLE_RENDER_H

#include <memory>

#include "VideoView.h"
#include "render/BaseRender.h"

// The renderer of the desktop client: owns the OpenGL video view laid over the caller's video
// widget, hands it every picture, and forwards the overlay drawing that the client's wrapper
// draw callback requests while the view paints. Without a view (no widget, no Qt
// application) every forwarded call answers -1.
class CAppleRender : public CBaseRender {
public:
    explicit CAppleRender(void* window);
    ~CAppleRender() override;

    int Update(__VN_DEC_FRAME_S__* picture) override;
    int FishSetMode(int mode) override;
    int FishControl(void* request) override;
    int SetColor(const vn_color* colour) override;
    int DrawLine(const vn_rect* lines, int count) override;
    int DrawRect(const vn_rect* rects, int count) override;
    int DrawSolidRect(const vn_rect* rects, int count, float alpha) override;
    int DrawHollowCircle(const vn_rect* rects, int count) override;
    int DrawText(const char* text, const vn_rect* rect) override;
    int DeletePicture(int slot) override;
    int DrawPicture(int slot, const vn_rect* rect, float alpha) override;

    bool HasView() const { return m_view != nullptr; }
    // The view's drawing area for its state (top-left origin); the layout the view uses.
    static void Layout(const vn::platform::VideoViewState& state, int pictureWidth, int pictureHeight, int viewWidth,
                       int viewHeight, vn::platform::ViewRect* area);

protected:
    void StateChanged() override;

private:
    std::unique_ptr<vn::platform::IVideoView> m_view;
};

#endif
