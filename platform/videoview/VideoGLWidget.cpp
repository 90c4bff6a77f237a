/*
 * Draws YUV pictures in a widget laid over the caller's video widget, with zoom, fisheye
 * dewarping, overlays and text labels. Pictures and settings arrive through a VideoViewShared
 * object; paintGL takes them out under its mutex, then uploads and draws without the lock. A paint
 * draws the picture first, then runs the overlay callback, which draws through DrawLines,
 * DrawRects, DrawSolidRects and DrawPicture, and last queues ShowOsd for the labels. EndSession
 * and BeginSession let one widget and its OpenGL objects serve several sessions in turn.
 */
#include "VideoGLWidget.h"

#include <QEvent>
#include <QLabel>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>

#include "VNFishEye.h"
#include "VideoGLPrograms.h"

namespace vn::platform {

namespace {

// The shaders below are written in GLSL 1.50, the language version of OpenGL 3.2, so these numbers
// and the #version lines change together.
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 2;
constexpr int kDepthBits = 24;
// BuildProgram binds these two locations before linking, so one vertex array object serves the
// three programs without asking each for its attribute places.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kTexcoordLocation = 1;
// More primitives than any overlay needs; larger counts are refused rather than allocated.
constexpr int kMaxPrimitivesPerCall = 65536;

// Positions are already clip coordinates from -1 to 1; the transform adds the zoom alone. Where
// the picture lies in the view is decided by the viewport set in DrawPlain.
const char* const kYuvVertex = R"(#version 150
in vec2 position;
in vec2 texcoord;
uniform mat4 transform;
out vec2 v_texcoord;
void main() {
    gl_Position = transform * vec4(position, 0.0, 1.0);
    v_texcoord = texcoord;
}
)";

// Full-range BT.601 without offset or scaling of luma.
const char* const kYuvFragment = R"(#version 150
in vec2 v_texcoord;
uniform sampler2D s_textureY;
uniform sampler2D s_textureU;
uniform sampler2D s_textureV;
out vec4 fragColor;
void main() {
    float y = texture(s_textureY, v_texcoord).r;
    float u = texture(s_textureU, v_texcoord).r - 0.5;
    float v = texture(s_textureV, v_texcoord).r - 0.5;
    fragColor = vec4(y + 1.403 * v, y - 0.344 * u - 0.714 * v, y + 1.770 * u, 1.0);
}
)";

// Overlay positions are fractions of the picture area with y growing downwards.
const char* const kRgbaVertex = R"(#version 150
in vec2 position;
in vec2 texcoord;
out vec2 v_texcoord;
void main() {
    gl_Position = vec4(2.0 * position.x - 1.0, 1.0 - 2.0 * position.y, 0.0, 1.0);
    v_texcoord = texcoord;
}
)";

const char* const kRgbaFragment = R"(#version 150
in vec2 v_texcoord;
uniform sampler2D s_textureY;
out vec4 fragColor;
void main() {
    fragColor = texture(s_textureY, v_texcoord);
}
)";

// Maps positions as the RGBA shader does: (0, 0) goes to (-1, 1), the top left corner, and (1, 1)
// to (1, -1), the bottom right. It has no texcoord, so DrawSolid supplies positions alone.
const char* const kSolidVertex = R"(#version 150
in vec2 position;
void main() {
    gl_Position = vec4(2.0 * position.x - 1.0, 1.0 - 2.0 * position.y, 0.0, 1.0);
}
)";

// The uniform named s_textureY is a colour here, not a sampler; DrawSolid sets it by that name, so
// both places must agree.
const char* const kSolidFragment = R"(#version 150
uniform vec4 s_textureY;
out vec4 fragColor;
void main() {
    fragColor = s_textureY;
}
)";

// Four vertices of x, y, u, v in fan order from the bottom left. The v coordinate runs against y
// because the first uploaded row, at v = 0, is the top of the picture.
const float kFullQuad[16] = {-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f,
                             1.0f,  1.0f,  1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f};

// The zoom transform: the view area (edges in picture pixels) fills the drawing area.
void ZoomTransform(const VideoViewState& s, int w, int h, float m[16])
{
    // Starts from the identity, which is also the answer when there is no zoom or when a size is
    // zero or negative; the divisions below rely on that check.
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    const int areaWidth = s.areaRight - s.areaLeft;
    const int areaHeight = s.areaBottom - s.areaTop;
    if (!s.zoomed || areaWidth <= 0 || areaHeight <= 0 || w <= 0 || h <= 0) {
        return;
    }
    // For a 1920x1080 picture and the area left 960, top 0, right 1920, bottom 540, both scales
    // are 2. The shifts are 2 * (1920 - 960 - 1920) / 1920 = -1 and 2 * (0 + 540 - 1080) / 1080 =
    // -1. The top right quarter, at 0 to 1 in both clip axes, is so stretched to -1 to 1.
    const float sx = float(w) / float(areaWidth);
    const float sy = float(h) / float(areaHeight);
    m[0] = sx;
    m[5] = sy;
    // Elements 12 and 13 are the shift in OpenGL's column-major order, which is why the matrix is
    // passed untransposed. The vertical sign differs from the horizontal one because picture rows
    // count downwards and clip y upwards.
    m[12] = sx * float(w - s.areaLeft - s.areaRight) / float(w);
    m[13] = sy * float(s.areaTop + s.areaBottom - h) / float(h);
}

} // namespace

// Releases a fisheye handle that no widget has taken out. ReleaseFisheye clears the pointer when
// it takes the handle, so the handle is not released twice.
VideoViewShared::~VideoViewShared()
{
    if (fishHandle != nullptr) {
        fishEyeRealese(&fishHandle);
    }
}

VideoGLWidget::VideoGLWidget(QWidget* parent, std::shared_ptr<VideoViewShared> shared)
    : QOpenGLWidget(parent), m_shared(std::move(shared))
{
    // The format has to be set before the widget is first shown, since its context is made from it
    // then. It is a request; initializeGL finds out whether the 3.2 functions are really there.
    QSurfaceFormat format;
    format.setVersion(kGlMajor, kGlMinor);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(kDepthBits);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    setFormat(format);
    // The caller's video widget keeps its mouse handling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The widget covers its parent completely, and the event filter keeps it so on later resizes.
    // The parent must therefore not be null.
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    {
        // The widget is published under the mutex, since the shared object is also used by other
        // holders.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->widget = this;
    }
    show();
    update();
}

VideoGLWidget::~VideoGLWidget()
{
    {
        // Withdrawn first, so that whoever looks under the mutex from here on finds no widget to
        // address.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->widget = nullptr;
    }
    // The base class destroys the context after this body, when the members of this class are
    // gone; the handler from initializeGL must not run then.
    QObject::disconnect(m_contextGoing);
    if (context() != nullptr) {
        // Deleting OpenGL objects needs their context current. Without a context there are no such
        // objects, but a fisheye handle may still exist and is released in the other branch.
        makeCurrent();
        ReleaseFisheye();
        if (m_glReady) {
            ReleaseGL();
        }
        doneCurrent();
    } else {
        ReleaseFisheye();
    }
}

// Ends one session but keeps the widget, its context, picture textures and programs for the next.
// What belongs to the old session goes: the shared object's link to the widget, the fisheye
// handle, overlay textures, labels and the picture count.
void VideoGLWidget::EndSession()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->widget = nullptr;
    }
    if (context() != nullptr) {
        makeCurrent();
        ReleaseFisheye();
        if (m_glReady) {
            // A caller's overlay generations count from its own start: a texture kept under
            // a number the next session also uses would show the old picture.
            for (auto& overlay : m_overlays) {
                if (overlay.texture != 0) {
                    glDeleteTextures(1, &overlay.texture);
                }
                overlay = OverlayTexture();
            }
            // Blackens the widget's own framebuffer, which makeCurrent has bound, so the last
            // picture does not linger in it.
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        doneCurrent();
    } else {
        ReleaseFisheye();
    }
    // The textures keep their size and old contents; clearing this flag is what stops paintGL from
    // drawing them before a new picture arrives.
    m_hasPicture = false;
    m_picturesShown = 0;
    setProperty("picturesShown", m_picturesShown);
    // Labels take their colour and font when made: the next session's texts make their own.
    for (OsdLabel& shown : m_osdLabels) {
        delete shown.label;
        shown = OsdLabel();
    }
    m_osd = OsdTable();
    // A repaint before the next session draws nothing of this one.
    m_shared = std::make_shared<VideoViewShared>();
}

// Expects EndSession to have run on the previous shared object, as this does not withdraw the
// widget from it. The geometry is set again so that the view starts at the parent's present size.
void VideoGLWidget::BeginSession(std::shared_ptr<VideoViewShared> shared)
{
    m_shared = std::move(shared);
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->widget = this;
    }
    setGeometry(parentWidget()->rect());
    show();
    update();
}

void VideoGLWidget::ReleaseFisheye()
{
    // The pointer is taken out and cleared in one locked step, so no other holder of the mutex can
    // pick up a handle that is about to be released.
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        handle = m_shared->fishHandle;
        m_shared->fishHandle = nullptr;
        m_shared->fishMode = kNoDewarping;
    }
    // With these reset, DrawDewarped sets up the next handle from the start instead of taking it
    // for one it already knows.
    m_fishInitialised = 0;
    m_fishLastMode = kNoDewarping;
    // Joins the handle's inertia thread: outside the lock, which control requests take.
    if (handle != nullptr) {
        fishEyeRealese(&handle);
    }
}

// Follows the parent's size. Labels are hidden and marked as not shown, so the next ShowOsd places
// them again. The event is passed on, and the parent still handles it.
bool VideoGLWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        RemoveAllOsd();
    }
    return QOpenGLWidget::eventFilter(watched, event);
}

GLuint VideoGLWidget::BuildProgram(const char* vertexSource, const char* fragmentSource)
{
    auto compile = [this](GLenum type, const char* source) -> GLuint {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[1024] = {0};
            // The log is cut to 1023 characters; the zeroed buffer keeps it terminated.
            glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
            std::printf("===brixo shader compile failed: %s\n", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex == 0 || fragment == 0) {
        // One of the two may have compiled and has to be freed; OpenGL ignores the name 0.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute and output locations take effect at link time, so they must be bound before
    // glLinkProgram. The solid program has no texcoord; binding a name that a shader lacks does no
    // harm.
    glBindAttribLocation(program, kPositionLocation, "position");
    glBindAttribLocation(program, kTexcoordLocation, "texcoord");
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    // While attached the shaders are merely marked for deletion, and they go with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::printf("===brixo shader link failed\n");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Qt calls this once for each context the widget gets, which can be more than once in its life,
// for instance after a move to another window. Hence the old context's connection is dropped first
// and the sizes and flags are reset at the end.
void VideoGLWidget::initializeGL()
{
    QObject::disconnect(m_contextGoing);
    // The fisheye handle is released while the context that it drew in still exists and can be
    // made current.
    m_contextGoing = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        ReleaseFisheye();
        doneCurrent();
    });
    if (!initializeOpenGLFunctions()) {
        std::printf("===brixo video view: OpenGL 3.2 core is not available\n");
        return;
    }
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // The picture textures are the first textures of the context, on units 0, 1 and 2.
    glGenTextures(3, m_yuvTextures);
    // The second set lets UploadPicture switch between two picture sizes without new storage.
    glGenTextures(3, m_otherTextures);
    // The set for pictures is handled last, so it is the one left bound on the three units.
    for (const GLuint* set : {m_otherTextures, m_yuvTextures}) {
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, set[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    // The build function runs when the context's share group has no programs yet; otherwise the
    // names come from an earlier view.
    const VideoGLPrograms::Set programs = VideoGLPrograms::ForCurrentContext([this] {
        VideoGLPrograms::Set made;
        made.yuv = BuildProgram(kYuvVertex, kYuvFragment);
        made.rgba = BuildProgram(kRgbaVertex, kRgbaFragment);
        made.solid = BuildProgram(kSolidVertex, kSolidFragment);
        return made;
    });
    m_yuvProgram = programs.yuv;
    m_rgbaProgram = programs.rgba;
    m_solidProgram = programs.solid;
    // The core profile draws nothing without a vertex array object. This one and its single buffer
    // are refilled for each draw.
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    // A recorded size of 0 matches no real picture, so the first upload allocates storage.
    m_textureWidth = 0;
    m_textureHeight = 0;
    m_otherWidth = 0;
    m_otherHeight = 0;
    m_hasPicture = false;
    m_primed = false;
    // If one program is missing the view stays black: paintGL returns early and the overlay calls
    // answer -1.
    m_glReady = m_yuvProgram != 0 && m_rgbaProgram != 0 && m_solidProgram != 0;
}

// Needs the context current; the destructor sees to that and calls it when initializeGL had
// succeeded.
void VideoGLWidget::ReleaseGL()
{
    // The programs are the context group's (VideoGLPrograms), not this view's.
    glDeleteTextures(3, m_yuvTextures);
    glDeleteTextures(3, m_otherTextures);
    for (auto& overlay : m_overlays) {
        if (overlay.texture != 0) {
            glDeleteTextures(1, &overlay.texture);
        }
        overlay = OverlayTexture();
    }
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    m_yuvProgram = m_rgbaProgram = m_solidProgram = 0;
    m_vbo = m_vao = 0;
    m_glReady = false;
}

void VideoGLWidget::UploadPicture(const std::vector<uint8_t>& planes, int width, int height)
{
    // The planes lie one after another without padding, chroma at half size in both directions. At
    // 1920x1080, Y takes 2073600 bytes, U starts there, V starts at 2592000 and the end is
    // 3110400. Nothing here checks the vector's length, so it must hold that much.
    const int cw = width / 2;
    const int ch = height / 2;
    const uint8_t* data[3] = {planes.data(), planes.data() + size_t(width) * height,
                              planes.data() + size_t(width) * height + size_t(cw) * ch};
    const int widths[3] = {width, cw, cw};
    const int heights[3] = {height, ch, ch};
    // With sizes A, B, A: the first A and the B each allocate one set, and the second A swaps back
    // to its own set without allocating. A third size C replaces the storage of the set that was
    // not in use.
    if (width != m_textureWidth || height != m_textureHeight) {
        // The other set becomes the current one: it either holds this size already or is
        // given it below, and the current set keeps its size for when that comes back.
        std::swap(m_yuvTextures, m_otherTextures);
        std::swap(m_textureWidth, m_otherWidth);
        std::swap(m_textureHeight, m_otherHeight);
    }
    const bool resize = width != m_textureWidth || height != m_textureHeight;
    // Rows are tightly packed. With the default alignment of 4, a 6 pixel wide picture's chroma
    // rows of 3 bytes would be read as 4 and the plane would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_yuvTextures[i]);
        if (resize) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, widths[i], heights[i], 0, GL_RED, GL_UNSIGNED_BYTE, data[i]);
        } else {
            // The storage fits already, so the pixels alone are replaced.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, widths[i], heights[i], GL_RED, GL_UNSIGNED_BYTE, data[i]);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    m_textureWidth = width;
    m_textureHeight = height;
    m_hasPicture = true;
}

// Does the first, slow draw before a real picture is there, once per context. The picture flag and
// size are put back afterwards, so the view still counts as empty.
void VideoGLWidget::PrimeDrawing()
{
    if (m_primed) {
        return;
    }
    m_primed = true;
    // A black picture whose sides are not powers of two, like a camera's, so that the
    // renderer prepares the state the real pictures draw with; one pixel of it is drawn,
    // black on the cleared black view.
    constexpr int kSide = 6;
    const std::vector<uint8_t> black = [] {
        // For side 6 this is 36 bytes of Y and twice 9 of chroma, 54 in all. Chroma 128 is the
        // neutral value and luma is then set to 0.
        std::vector<uint8_t> planes(size_t(kSide) * kSide + 2 * size_t(kSide / 2) * (kSide / 2), 128);
        std::fill_n(planes.begin(), kSide * kSide, uint8_t(0));
        return planes;
    }();
    UploadPicture(black, kSide, kSide);
    DrawPlain(1, 1, VideoViewState(), nullptr);
    glBindVertexArray(0);
    // Sends the commands to the driver now, so that the preparation does not wait for the first
    // real picture.
    glFlush();
    m_hasPicture = false;
    // Forgetting the size 6 makes the next upload allocate again for the real size.
    m_textureWidth = 0;
    m_textureHeight = 0;
}

void VideoGLWidget::paintGL()
{
    VideoViewState state;
    ViewLayoutFunction layout = nullptr;
    OverlayCallback callback = nullptr;
    void* user = nullptr;
    bool fresh = false;
    int width = 0;
    int height = 0;
    void* fish = nullptr;
    uint64_t fishSerial = 0;
    int fishMode = kNoDewarping;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // Cleared in the same locked step that takes the picture, so a picture that comes later
        // can ask for a new repaint.
        m_shared->repaintPosted = false;
        if (m_shared->hasPending) {
            // Swapping hands over the pixels without copying and gives the previous buffer back
            // for reuse.
            m_upload.swap(m_shared->pending);
            width = m_shared->pendingWidth;
            height = m_shared->pendingHeight;
            m_shared->hasPending = false;
            fresh = true;
        }
        state = m_shared->state;
        layout = m_shared->layout;
        callback = m_shared->callback;
        user = m_shared->callbackUser;
        m_colour = m_shared->colour;
        fish = m_shared->fishHandle;
        fishSerial = m_shared->fishSerial;
        fishMode = m_shared->fishMode;
        // A copy of the texts, so that ShowOsd can read them later without the lock.
        m_osd = m_shared->osd;
    }
    if (!m_glReady) {
        return;
    }
    // Qt sizes are logical and OpenGL needs device pixels: a 400x300 widget at ratio 1.5 is drawn
    // as 600x450.
    const qreal ratio = devicePixelRatioF();
    const int viewWidth = int(this->width() * ratio);
    const int viewHeight = int(this->height() * ratio);
    glViewport(0, 0, viewWidth, viewHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (fresh) {
        UploadPicture(m_upload, width, height);
        ++m_picturesShown;
        setProperty("picturesShown", m_picturesShown);
    }
    // Until the first picture there are no overlays either, since this returns before the
    // callback.
    if (!m_hasPicture) {
        PrimeDrawing();
        return;
    }
    // When the fisheye library cannot draw, the plain picture is drawn instead. After DrawPlain
    // the viewport stays on the picture's area, so overlay fractions refer to that area; after
    // dewarping they refer to the whole view.
    const bool dewarp = fishMode != kNoDewarping && fish != nullptr;
    if (dewarp && DrawDewarped(fish, fishSerial, fishMode, viewWidth, viewHeight)) {
        // The overlays lie over the whole view.
        glViewport(0, 0, viewWidth, viewHeight);
    } else {
        DrawPlain(viewWidth, viewHeight, state, layout);
    }

    if (callback != nullptr) {
        // The drawing calls answer -1 unless this flag is set, since outside the callback the
        // context may not be current. The mutex is not held here.
        m_painting = true;
        callback(nullptr, user);
        m_painting = false;
    }
    glBindVertexArray(0);
    // Child widgets change after the paint, not inside it.
    QMetaObject::invokeMethod(this, [this] { ShowOsd(); }, Qt::QueuedConnection);
}

// Brings the labels in line with the copy of the texts that the last paint took. It runs from the
// event loop after the paint, where child widgets may be made and moved.
void VideoGLWidget::ShowOsd()
{
    for (int i = 0; i < kOsdPositions; ++i) {
        const OsdText& text = m_osd[size_t(i)];
        OsdLabel& shown = m_osdLabels[size_t(i)];
        if (!text.used) {
            if (shown.shown) {
                shown.label->hide();
                // Keeps the label object for reuse and resets its other fields.
                shown = OsdLabel{shown.label};
            }
            continue;
        }
        // A label that already stands at this place is left alone. RemoveAllOsd clears the mark,
        // so after a resize the label is set again.
        if (shown.shown && shown.left == text.left && shown.top == text.top) {
            continue;
        }
        if (shown.label == nullptr) {
            // Made when its position is first used. Colour and font are fixed here and stay with
            // the label until EndSession deletes it.
            auto* label = new QLabel(this);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setStyleSheet(QStringLiteral("background: transparent; border: none; color: rgb(%1, %2, %3);")
                                     .arg(text.red)
                                     .arg(text.green)
                                     .arg(text.blue));
            label->setFont(QFont(QString::fromStdString(text.font), text.fontSize));
            shown.label = label;
        }
        auto* label = static_cast<QLabel*>(shown.label);
        label->setGeometry(text.left, text.top, text.right - text.left, text.bottom - text.top);
        label->setText(QString::fromStdString(text.text));
        label->show();
        shown.shown = true;
        shown.left = text.left;
        shown.top = text.top;
    }
}

void VideoGLWidget::RemoveAllOsd()
{
    for (OsdLabel& shown : m_osdLabels) {
        if (shown.shown) {
            shown.label->hide();
            shown = OsdLabel{shown.label};
        }
    }
}

void VideoGLWidget::DrawPlain(int viewWidth, int viewHeight, const VideoViewState& state, ViewLayoutFunction layout)
{
    // Without a layout function the picture fills the view. A layout gets the picture and view
    // sizes and may write a smaller area, for example to keep the proportions.
    ViewRect area{0, 0, viewWidth, viewHeight};
    if (layout != nullptr) {
        layout(state, m_textureWidth, m_textureHeight, viewWidth, viewHeight, &area);
    }
    // The area counts from the top and OpenGL from the bottom: in a view 450 high, an area from
    // top 0 to bottom 300 starts at y = 150.
    glViewport(area.left, viewHeight - area.bottom, area.right - area.left, area.bottom - area.top);

    float transform[16];
    ZoomTransform(state, m_textureWidth, m_textureHeight, transform);
    glUseProgram(m_yuvProgram);
    glUniformMatrix4fv(glGetUniformLocation(m_yuvProgram, "transform"), 1, GL_FALSE, transform);
    const char* samplers[3] = {"s_textureY", "s_textureU", "s_textureV"};
    for (int i = 0; i < 3; ++i) {
        // Sampler i reads unit i, where the plane of the same index is bound: Y, U, V.
        glUniform1i(glGetUniformLocation(m_yuvProgram, samplers[i]), i);
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_yuvTextures[i]);
    }
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof kFullQuad, kFullQuad, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    glEnableVertexAttribArray(kTexcoordLocation);
    // A vertex is 16 bytes: the position comes first and the texture coordinate starts at byte 8.
    // The pointers are set for each draw because DrawSolid uses the same buffer with 8-byte
    // vertices.
    glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(kTexcoordLocation, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glActiveTexture(GL_TEXTURE0);
}

bool VideoGLWidget::DrawDewarped(void* handle, uint64_t serial, int mode, int viewWidth, int viewHeight)
{
    // The serial tells handles apart where an address could not, as a new handle may lie where an
    // old one was.
    if (m_fishInitialised != serial) {
        vnFISH_INTRIC_PARA_S lens{1.0f, 1.0f, 1.0f, 0.0f, 0};
        // On failure the serial is not recorded, so the next paint tries again and this one falls
        // back to the plain picture.
        if (fishEyeInit(handle, &lens, mode) == 0) {
            return false;
        }
        m_fishInitialised = serial;
        m_fishLastMode = mode;
    }
    // Setup has already applied the mode; this passes on a change made since.
    if (mode != m_fishLastMode) {
        fishEyeSetMode(handle, mode);
        m_fishLastMode = mode;
    }
    // The library samples the picture on units 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_yuvTextures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, viewWidth, viewHeight);
    vnIMAGE_S image{};
    vnFISH_OUT_INFO_S out{};
    vnFISH_RENDER_RANGE_S range{0.0f, 0.0f, float(viewWidth), float(viewHeight), 0};
    const bool drawn = fishEyeCorrect(handle, &image, &out, &range) != 0;
    // Its views may leave culling on; the plain quad and the overlays do not cull.
    glDisable(GL_CULL_FACE);
    return drawn;
}

void VideoGLWidget::DrawSolid(const std::vector<float>& xy, GLenum mode, int verticesPerDraw, float alpha)
{
    // Opaque shapes are drawn without blending.
    const bool blend = alpha != 1.0f;
    glUseProgram(m_solidProgram);
    glUniform4f(glGetUniformLocation(m_solidProgram, "s_textureY"), m_colour[0], m_colour[1], m_colour[2], alpha);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(xy.size() * sizeof(float)), xy.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    // The buffer holds positions alone. Left on, the texcoord array would still be read with the
    // layout of an earlier draw.
    glDisableVertexAttribArray(kTexcoordLocation);
    glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // One draw call per shape, since a loop or strip over the whole buffer would join neighbours.
    // Two rectangles are 16 floats, so 8 vertices and draws starting at 0 and 4.
    const int draws = int(xy.size() / 2) / verticesPerDraw;
    for (int i = 0; i < draws; ++i) {
        glDrawArrays(mode, i * verticesPerDraw, verticesPerDraw);
    }
    glDisable(GL_BLEND);
}

// Takes four floats per line, x and y of both ends, as fractions of the current viewport. Works
// during the overlay callback and answers 0, or -1 when refused.
int VideoGLWidget::DrawLines(const float* r, int count)
{
    if (!m_painting || !m_glReady || r == nullptr || count <= 0 || count > kMaxPrimitivesPerCall) {
        return -1;
    }
    std::vector<float> xy;
    xy.reserve(size_t(count) * 4);
    for (int i = 0; i < count; ++i, r += 4) {
        xy.insert(xy.end(), {r[0], r[1], r[2], r[3]});
    }
    DrawSolid(xy, GL_LINES, 2, 1.0f);
    return 0;
}

int VideoGLWidget::DrawRects(const float* r, int count)
{
    if (!m_painting || !m_glReady || r == nullptr || count <= 0 || count > kMaxPrimitivesPerCall) {
        return -1;
    }
    std::vector<float> xy;
    xy.reserve(size_t(count) * 8);
    for (int i = 0; i < count; ++i, r += 4) {
        // Left, top, right, bottom become the corners in ring order, which the line loop closes.
        xy.insert(xy.end(), {r[0], r[1], r[2], r[1], r[2], r[3], r[0], r[3]});
    }
    DrawSolid(xy, GL_LINE_LOOP, 4, 1.0f);
    return 0;
}

int VideoGLWidget::DrawSolidRects(const float* r, int count, float alpha)
{
    if (!m_painting || !m_glReady || r == nullptr || count <= 0 || count > kMaxPrimitivesPerCall) {
        return -1;
    }
    std::vector<float> xy;
    xy.reserve(size_t(count) * 8);
    for (int i = 0; i < count; ++i, r += 4) {
        // The same corners in zigzag order, as a triangle strip needs: the last two are swapped
        // against DrawRects.
        xy.insert(xy.end(), {r[0], r[1], r[2], r[1], r[0], r[3], r[2], r[3]});
    }
    DrawSolid(xy, GL_TRIANGLE_STRIP, 4, alpha);
    return 0;
}

// Draws a picture into the rectangle r, keeping its texture per slot; slot 0 is refused. Pixels
// are read again when the generation or the alpha changes, so a caller with new pixels must give a
// new generation.
int VideoGLWidget::DrawPicture(int slot, uint64_t generation, const OverlayPicture& picture, const float* r,
                               float alpha)
{
    if (!m_painting || !m_glReady || slot <= 0 || slot >= kPictureSlots || r == nullptr
        || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0
        || (picture.channels != 1 && picture.channels != 3 && picture.channels != 4)
        || picture.rowBytes < picture.width * picture.channels) {
        return -1;
    }
    OverlayTexture& overlay = m_overlays[slot];
    // Alpha belongs to the key because it is worked into the stored pixels, not applied while
    // drawing.
    if (overlay.texture == 0 || overlay.generation != generation || overlay.alpha != alpha) {
        // Every picture goes up as RGBA; only pictures with their own alpha take the
        // caller's alpha.
        m_rgba.resize(size_t(picture.width) * picture.height * 4);
        const bool scale = picture.channels == 4 && alpha != 1.0f;
        for (int y = 0; y < picture.height; ++y) {
            // Rows are found by rowBytes, so padding at the end of a row is skipped; the copy has
            // none.
            const uint8_t* src = picture.pixels + size_t(y) * picture.rowBytes;
            uint8_t* dst = m_rgba.data() + size_t(y) * picture.width * 4;
            for (int x = 0; x < picture.width; ++x, dst += 4) {
                if (picture.channels == 4) {
                    const uint8_t* p = src + x * 4;
                    dst[0] = p[0];
                    dst[1] = p[1];
                    dst[2] = p[2];
                    // With alpha 0.5 a stored 200 becomes 100; fractions are cut off.
                    dst[3] = scale ? uint8_t(float(p[3]) * alpha) : p[3];
                } else if (picture.channels == 3) {
                    const uint8_t* p = src + x * 3;
                    dst[0] = p[0];
                    dst[1] = p[1];
                    dst[2] = p[2];
                    dst[3] = 255;
                } else {
                    // One channel is grey, repeated into red, green and blue.
                    dst[0] = dst[1] = dst[2] = src[x];
                    dst[3] = 255;
                }
            }
        }
        glActiveTexture(GL_TEXTURE0);
        if (overlay.texture == 0) {
            glGenTextures(1, &overlay.texture);
            glBindTexture(GL_TEXTURE_2D, overlay.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, overlay.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Gives the texture new storage each time, so a new generation may have another size under
        // the same name.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_rgba.data());
        overlay.generation = generation;
        overlay.alpha = alpha;
    }
    // Here v grows with y, as the vertex shader already turns y over; the first row lands on the
    // top edge r[1].
    const float quad[16] = {r[0], r[1], 0.0f, 0.0f, r[2], r[1], 1.0f, 0.0f,
                            r[2], r[3], 1.0f, 1.0f, r[0], r[3], 0.0f, 1.0f};
    glUseProgram(m_rgbaProgram);
    glUniform1i(glGetUniformLocation(m_rgbaProgram, "s_textureY"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, overlay.texture);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    glEnableVertexAttribArray(kTexcoordLocation);
    glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(kTexcoordLocation, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Blending goes off again so that later draws start opaque.
    glDisable(GL_BLEND);
    return 0;
}

} // namespace vn::platform
