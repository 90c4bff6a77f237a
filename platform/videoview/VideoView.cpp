/*
 * Joins a view handle that may be used from several threads to an OpenGL widget that lives on the
 * GUI thread. Both hold one reference-counted VideoViewShared: the handle stores pictures, state
 * and settings there under its mutex, and a queued update() leads the widget to paint from it.
 * Making and removing the widget is posted to the GUI thread when asked for elsewhere, and the
 * posted closure carries its own reference, so it can run after the handle is gone. The drawing
 * calls go straight to the widget instead, and only while it is painting.
 */
#include "VideoView.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cstring>

#include "VNFishEye.h"
#include "VideoGLWidget.h"
#include "VideoViewSpares.h"

namespace vn::platform {

namespace {

// Chroma planes have half the width and height, so 2 is the smallest side that still leaves one
// chroma sample.
constexpr int kMinPictureSide = 2;
constexpr int kMaxPictureSide = 16384;

bool OnGuiThread()
{
    return QCoreApplication::instance() != nullptr
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Must be called with the shared mutex held.
void PostRepaint(VideoViewShared& shared)
{
    // While a repaint is already posted, further calls queue nothing, so a burst of updates costs
    // one event.
    if (shared.widget != nullptr && !shared.repaintPosted) {
        shared.repaintPosted = true;
        VideoGLWidget* widget = shared.widget;
        // With the widget as context object, Qt drops the queued call if the widget is destroyed
        // first.
        QMetaObject::invokeMethod(widget, [widget] { widget->update(); }, Qt::QueuedConnection);
    }
}

// The handle the renderer owns. Its widget lives on the GUI thread; the handle only touches
// it there, or through the shared state.
class GLVideoView : public IVideoView {
public:
    GLVideoView(QWidget* parent, ViewLayoutFunction layout) : m_shared(std::make_shared<VideoViewShared>())
    {
        m_shared->layout = layout;
        // The parent may be destroyed before a posted creation runs; the QPointer is then null and
        // no widget is made.
        QPointer<QWidget> guardedParent(parent);
        auto create = [guardedParent, shared = m_shared] {
            if (!guardedParent) {
                return;
            }
            if (VideoGLWidget* spare = VideoViewSpares::Take(guardedParent.data())) {
                spare->BeginSession(shared);
            } else {
                // The parent owns the new widget. The handle finds it later through the shared
                // state, so the result is not kept here.
                new VideoGLWidget(guardedParent.data(), shared);
            }
        };
        if (OnGuiThread()) {
            create();
        } else {
            QMetaObject::invokeMethod(QCoreApplication::instance(), create, Qt::QueuedConnection);
        }
    }

    ~GLVideoView() override
    {
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            m_shared->callback = nullptr;
            m_shared->callbackUser = nullptr;
        }
        // The widget is looked up when this runs, not when it is posted: a creation posted earlier
        // runs first, and only then is there a widget to find.
        auto remove = [shared = m_shared] {
            VideoGLWidget* widget = nullptr;
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                widget = shared->widget;
            }
            if (widget != nullptr) {
                // The session ends outside the lock, since std::mutex cannot be locked twice by
                // one thread. It must end before Keep, which may delete the widget.
                widget->EndSession();
                VideoViewSpares::Keep(widget);
            }
        };
        if (OnGuiThread()) {
            remove();
        } else if (QCoreApplication::instance() != nullptr) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), remove, Qt::QueuedConnection);
        }
    }

    void Update(const I420Picture& p) override
    {
        // An unusable picture is dropped without a word, and the one stored before it stays.
        if (p.y == nullptr || p.u == nullptr || p.v == nullptr || p.width < kMinPictureSide
            || p.height < kMinPictureSide || p.width > kMaxPictureSide || p.height > kMaxPictureSide
            || p.yStride < p.width || p.uvStride < p.width / 2) {
            return;
        }
        const int cw = p.width / 2;
        const int ch = p.height / 2;
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        std::vector<uint8_t>& out = m_shared->pending;
        // Luma first, then both chroma planes without padding: 640x480 takes 307200 + 2 * 76800 =
        // 460800 bytes. Odd sides round down, so 5x5 has 2x2 chroma.
        out.resize(size_t(p.width) * p.height + 2 * size_t(cw) * ch);
        uint8_t* dst = out.data();
        // Rows are copied singly because the source stride may exceed the width.
        for (int y = 0; y < p.height; ++y, dst += p.width) {
            std::memcpy(dst, p.y + size_t(y) * p.yStride, size_t(p.width));
        }
        for (const uint8_t* plane : {p.u, p.v}) {
            for (int y = 0; y < ch; ++y, dst += cw) {
                std::memcpy(dst, plane + size_t(y) * p.uvStride, size_t(cw));
            }
        }
        m_shared->pendingWidth = p.width;
        m_shared->pendingHeight = p.height;
        // There is no queue: a picture not yet taken is overwritten by the next, so slow painting
        // skips pictures instead of lagging.
        m_shared->hasPending = true;
        PostRepaint(*m_shared);
    }

    void SetState(const VideoViewState& state) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->state = state;
        PostRepaint(*m_shared);
    }

    void SetOverlayCallback(OverlayCallback callback, void* user) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->callback = callback;
        m_shared->callbackUser = user;
    }

    int SetColor(float red, float green, float blue) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->colour = {{red, green, blue}};
        return 0;
    }

    int DrawLines(const float* rects, int count) override
    {
        VideoGLWidget* w = PaintingWidget();
        return w != nullptr ? w->DrawLines(rects, count) : -1;
    }

    int DrawRects(const float* rects, int count) override
    {
        VideoGLWidget* w = PaintingWidget();
        return w != nullptr ? w->DrawRects(rects, count) : -1;
    }

    int DrawSolidRects(const float* rects, int count, float alpha) override
    {
        VideoGLWidget* w = PaintingWidget();
        return w != nullptr ? w->DrawSolidRects(rects, count, alpha) : -1;
    }

    int DrawPicture(int slot, uint64_t generation, const OverlayPicture& picture, const float* rect,
                    float alpha) override
    {
        VideoGLWidget* w = PaintingWidget();
        return w != nullptr ? w->DrawPicture(slot, generation, picture, rect, alpha) : -1;
    }

    void SetOsdTexts(const OsdTable& texts) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // No repaint is requested here; the texts wait for the next paint, whatever causes it.
        m_shared->osd = texts;
    }

    int SetFisheyeMode(int mode) override
    {
        if (mode < 0 || mode > kNoDewarping) {
            return -1;
        }
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // The handle is made once and stays when the mode returns to kNoDewarping, so a later
        // combination reuses it. If making it fails, fishMode keeps its old value.
        if (mode != kNoDewarping && m_shared->fishHandle == nullptr) {
            m_shared->fishHandle = fishEyeCreate();
            if (m_shared->fishHandle == nullptr) {
                return -1;
            }
            // The serial tells a new handle from an old one even when both have the same address.
            ++m_shared->fishSerial;
        }
        m_shared->fishMode = mode;
        PostRepaint(*m_shared);
        return 0;
    }

    int FisheyeControl(void* request) override
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->fishHandle == nullptr || request == nullptr) {
            return -1;
        }
        return fishEyeUIControl(m_shared->fishHandle, *static_cast<_FISH_CONTROL_REQ_S_*>(request)) != 0 ? 1 : 0;
    }

private:
    // The widget, when this is the GUI thread and the widget is painting (inside the overlay
    // callback); null otherwise.
    VideoGLWidget* PaintingWidget()
    {
        if (!OnGuiThread()) {
            return nullptr;
        }
        VideoGLWidget* widget = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            widget = m_shared->widget;
        }
        // The pointer may be used after unlocking because it changes only on the GUI thread, which
        // is this one.
        return widget != nullptr && widget->Painting() ? widget : nullptr;
    }

    std::shared_ptr<VideoViewShared> m_shared;
};

} // namespace

std::unique_ptr<IVideoView> CreateVideoView(void* parentWidget, ViewLayoutFunction layout)
{
    // The cast also refuses a plain QCoreApplication or QGuiApplication, since widgets need a
    // QApplication.
    if (parentWidget == nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    return std::make_unique<GLVideoView>(static_cast<QWidget*>(parentWidget), layout);
}

} // namespace vn::platform
