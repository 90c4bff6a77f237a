#ifndef VN_PLATFORM_VIDEO_GL_WIDGET_H
#define VN_PLATFORM_VIDEO_GL_WIDGET_H

#include <QOpenGLFunctions_3_2_Core>
#include <QOpenGLWidget>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "VideoView.h"

namespace vn::platform {

class VideoGLWidget;

// State shared by the view handle (any thread) and its widget (GUI thread).
struct VideoViewShared {
    // Releases a fisheye handle no widget took down (it was never drawn with).
    ~VideoViewShared();

    // Guards every field below. Never held while the overlay callback runs.
    std::mutex mutex;
    VideoGLWidget* widget = nullptr; // set and cleared on the GUI thread
    bool repaintPosted = false;
    bool hasPending = false;
    std::vector<uint8_t> pending; // packed I420
    int pendingWidth = 0;
    int pendingHeight = 0;
    VideoViewState state;
    ViewLayoutFunction layout = nullptr;
    OverlayCallback callback = nullptr;
    void* callbackUser = nullptr;
    std::array<float, 3> colour{{0.0f, 0.0f, 0.0f}};
    // The fisheye library's handle (null until a combination is chosen), a number that
    // changes with every handle made, and the chosen combination.
    void* fishHandle = nullptr;
    uint64_t fishSerial = 0;
    int fishMode = kNoDewarping;
    OsdTable osd;
};

// The QOpenGLWidget child laid over the caller's video widget. Pictures arrive through the
// shared state; paintGL uploads the newest into three single-channel textures on units 0, 1
// and 2, converts to RGB in the shader, and then calls the overlay callback.
class VideoGLWidget : public QOpenGLWidget, protected QOpenGLFunctions_3_2_Core {
public:
    VideoGLWidget(QWidget* parent, std::shared_ptr<VideoViewShared> shared);
    ~VideoGLWidget() override;

    int DrawLines(const float* rects, int count);
    int DrawRects(const float* rects, int count);
    int DrawSolidRects(const float* rects, int count, float alpha);
    int DrawPicture(int slot, uint64_t generation, const OverlayPicture& picture, const float* rect, float alpha);
    bool Painting() const { return m_painting; }
    // The view's session ended (its handle went): everything the session left (picture,
    // overlay pictures, texts, fisheye handle, the count of pictures shown) goes, the frame
    // is cleared to black and the view stops following the session's shared state. The
    // context and the drawing state stay for a later session. GUI thread.
    void EndSession();
    // A new session draws through this view from its own shared state. GUI thread.
    void BeginSession(std::shared_ptr<VideoViewShared> shared);
    // New pictures this view has drawn so far (a repaint of the same picture is not
    // counted); what benchmarks compare. Also readable as the property "picturesShown" by
    // code that cannot name this class.
    int PicturesShown() const { return m_picturesShown; }

protected:
    void initializeGL() override;
    void paintGL() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OverlayTexture {
        GLuint texture = 0;
        uint64_t generation = 0;
        float alpha = -1.0f;
    };
    static constexpr int kPictureSlots = 17;

    GLuint BuildProgram(const char* vertex, const char* fragment);
    void UploadPicture(const std::vector<uint8_t>& planes, int width, int height);
    // The first draw in a context makes the renderer build its state for it, which on a
    // software renderer costs about as much as making the context. Drawing once while the
    // view starts (its first paint comes with its first resize) puts that cost into the
    // start, which the grid spreads over turns of the event loop, instead of into the paint
    // of a frame that may hold many new views.
    void PrimeDrawing();
    void DrawSolid(const std::vector<float>& xy, GLenum mode, int verticesPerDraw, float alpha);
    void ReleaseGL();
    // Lets the fisheye library draw the uploaded picture; false when it did not (the plain
    // picture is drawn instead).
    bool DrawDewarped(void* handle, uint64_t serial, int mode, int viewWidth, int viewHeight);
    // The context is going: the fisheye handle goes with it, and dewarping stops until a
    // combination is chosen again.
    void ReleaseFisheye();
    void DrawPlain(int viewWidth, int viewHeight, const VideoViewState& state, ViewLayoutFunction layout);
    // Brings the text labels in line with the texts of the last paint.
    void ShowOsd();
    void RemoveAllOsd();

    std::shared_ptr<VideoViewShared> m_shared;
    bool m_glReady = false;
    bool m_painting = false;
    GLuint m_yuvProgram = 0;
    GLuint m_rgbaProgram = 0;
    GLuint m_solidProgram = 0;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    GLuint m_yuvTextures[3] = {0, 0, 0};
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    // The set of picture textures used before the current one, with the size it holds. A
    // session shows a first picture of another size before its video (and a spare view's
    // next session does the same again); giving a texture new storage costs about a
    // millisecond on a software renderer, so the two latest sizes keep their storage and
    // the sets change places instead.
    GLuint m_otherTextures[3] = {0, 0, 0};
    int m_otherWidth = 0;
    int m_otherHeight = 0;
    bool m_hasPicture = false;
    bool m_primed = false;
    int m_picturesShown = 0;
    std::vector<uint8_t> m_upload;
    std::vector<uint8_t> m_rgba;
    std::array<float, 3> m_colour{{0.0f, 0.0f, 0.0f}};
    OverlayTexture m_overlays[kPictureSlots];
    uint64_t m_fishInitialised = 0;    // serial of the handle initialised in this context
    int m_fishLastMode = kNoDewarping; // the combination last given to the handle
    QMetaObject::Connection m_contextGoing;
    struct OsdLabel {
        QWidget* label = nullptr; // made at its first showing
        bool shown = false;
        int left = 0;
        int top = 0;
    };
    std::array<OsdLabel, kOsdPositions> m_osdLabels;
    OsdTable m_osd;
};

} // namespace vn::platform

#endif
