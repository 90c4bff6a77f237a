#ifndef VN_PLATFORM_VIDEO_VIEW_H
#define VN_PLATFORM_VIDEO_VIEW_H

// The OpenGL video view the player draws into: an OpenGL 3.2 core widget laid over the
// caller's video QWidget (handed over as void*), following its size. No Qt in this interface.
//
// Threads: Update, SetState, SetOverlayCallback, SetColor and destruction may come from any
// thread. Update copies the picture and schedules a repaint; uploading and drawing happen on
// the GUI thread while the widget paints, and the overlay callback is called there, after
// the picture is drawn and before the frame is shown. The drawing calls (DrawLines ...
// DrawPicture) work only from inside that callback and answer -1 elsewhere. Destroying the
// view from another thread posts the widget's removal to the GUI thread.
//
// A destroyed view's widget is not deleted: it is hidden, cleared of everything the view
// showed, and kept with its OpenGL context for the next view made over the same widget,
// which starts from nothing but that context (no picture, overlay, text or dewarping of the
// last view, and "picturesShown" counts from zero). It goes with the widget it was made over.
//
// Dewarping: SetFisheyeMode and FisheyeControl may come from any thread. The fisheye
// library's handle is made when a combination is first chosen and initialised, steered and
// drawn on the GUI thread with the widget's context current; it is released when that
// context goes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vn::platform {

struct ViewRect {
    int left;
    int top;
    int right;
    int bottom;
};

// What the view needs of its renderer: proportion mode and digital-zoom area (picture
// pixels: left and right edges, top and bottom edges).
struct VideoViewState {
    int proportionMode = 0;
    bool zoomed = false;
    int areaLeft = 0;
    int areaRight = 0;
    int areaTop = 0;
    int areaBottom = 0;
};

// Computes the part of the view (top-left origin, pixels) the picture is drawn into.
using ViewLayoutFunction = void (*)(const VideoViewState& state, int pictureWidth, int pictureHeight, int viewWidth,
                                    int viewHeight, ViewRect* drawArea);
using OverlayCallback = void (*)(void* context, void* user);

struct I420Picture {
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
    int yStride;
    int uvStride;
    int width;
    int height;
};

// An overlay picture: 1 (grey), 3 (RGB) or 4 (RGBA) channels of 8 bits.
struct OverlayPicture {
    const uint8_t* pixels;
    int width;
    int height;
    int rowBytes;
    int channels;
};

// One text laid over the picture: its rectangle in view pixels from the top left, its colour
// and font. Unused positions show nothing.
struct OsdText {
    bool used = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::string font;
    int fontSize = 0; // points
    std::string text; // UTF-8
};
constexpr int kOsdPositions = 36;
using OsdTable = std::array<OsdText, kOsdPositions>;

// The fisheye combination value for "no dewarping": the plain picture.
constexpr int kNoDewarping = 41;

class IVideoView {
public:
    virtual ~IVideoView() = default;

    virtual void Update(const I420Picture& picture) = 0;
    virtual void SetState(const VideoViewState& state) = 0;
    virtual void SetOverlayCallback(OverlayCallback callback, void* user) = 0;

    // Rectangles are four floats (left, top, right, bottom) in fractions of the picture area,
    // origin top left.
    virtual int SetColor(float red, float green, float blue) = 0;
    virtual int DrawLines(const float* rects, int count) = 0;
    virtual int DrawRects(const float* rects, int count) = 0;
    virtual int DrawSolidRects(const float* rects, int count, float alpha) = 0;
    // `generation` changes whenever the slot holds a different picture.
    virtual int DrawPicture(int slot, uint64_t generation, const OverlayPicture& picture, const float* rect,
                            float alpha) = 0;

    // The texts to show over the picture, taken over at the next paint. A text is placed,
    // and takes its words, when it is first shown or moved; a text whose words alone change
    // keeps showing the old words. A resize of the view takes every text away until the next
    // paint.
    virtual void SetOsdTexts(const OsdTable& texts) = 0;

    // Chooses a display combination of the fisheye library (0 to 40) or kNoDewarping. The
    // first combination makes the view's fisheye handle; it takes effect at the next paint.
    // -1 for a value outside 0 to 41 (nothing changes) or when the handle cannot be made
    // (the plain picture stays).
    virtual int SetFisheyeMode(int mode) = 0;
    // Hands one control request (a _FISH_CONTROL_REQ_S_ of the fisheye library) to the
    // handle: 1 when the library handled it, 0 when it refused it, -1 without a handle.
    virtual int FisheyeControl(void* request) = 0;
};

// The view over `parentWidget` (a QWidget*), or null without a widget or a Qt application.
std::unique_ptr<IVideoView> CreateVideoView(void* parentWidget, ViewLayoutFunction layout);

} // namespace vn::platform

#endif
