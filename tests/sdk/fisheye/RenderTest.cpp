// Drawing in an OpenGL 3.2 core context of the test's own (Xvfb): the test picture dewarped
// by the plain, panorama, four-PTZ and double-panorama combinations, and what the library
// leaves of the host's state.
#include <gtest/gtest.h>

#include "FishCorrect.h"
#include "GlContextTest.h"
#include "FishPictureChecks.h"
#include "VNFishEye.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using fishtest::Frame;
using fishtest::Tint;

// Draws the test picture through the library into a framebuffer object and reads the pixels back
// for checking. SetUp loads the Y, U and V planes into textures and leaves them bound to units 0
// to 2, because the draw call is given no picture of its own. A test calls Choose to make a handle
// in some combination, then Draw once per frame; TearDown releases what is left while the context
// still exists. The fixture holds one handle, so it must be released before Choose is called
// again.
class FishRenderTest : public vntest::GlContextTest {
protected:
    void SetUp() override
    {
        vntest::GlContextTest::SetUp();
        // The base class may have skipped the test; gl then stays null, which TearDown relies on.
        if (IsSkipped()) {
            return;
        }
        gl = context.extraFunctions();
        const fishtest::Planes planes = fishtest::MakePicture();
        const std::vector<uint8_t>* data[3] = {&planes.y, &planes.u, &planes.v};
        gl->glGenTextures(3, textures);
        // Plane rows are packed without padding, and the default alignment of 4 would misread
        // widths that are not a multiple of 4.
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int unit = 0; unit < 3; ++unit) {
            gl->glActiveTexture(GL_TEXTURE0 + unit);
            gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Each plane is a one-channel texture, and all three have the same side, so the colour
            // planes are not subsampled.
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fishtest::kPictureSide, fishtest::kPictureSide, 0, GL_RED,
                             GL_UNSIGNED_BYTE, data[unit]->data());
        }
        gl->glActiveTexture(GL_TEXTURE0);
    }

    void TearDown() override
    {
        // The handle goes first, before the textures it draws from and before the base class ends
        // the context.
        if (handle != nullptr) {
            fishEyeRealese(&handle);
        }
        if (context.isValid() && gl != nullptr) {
            fbo.reset();
            gl->glDeleteTextures(3, textures);
        }
        vntest::GlContextTest::TearDown();
    }

    // Makes a handle for `comb`, initialised as a host does (or left for its first frame).
    void Choose(vnFISHEYE_COMB_TYPE_E comb, bool initialise = true)
    {
        handle = fishEyeCreate();
        ASSERT_NE(handle, nullptr);
        if (initialise) {
            vnFISH_INTRIC_PARA_S lens{1.0f, 1.0f, 1.0f, 0.0f, 0};
            testing::internal::CaptureStdout();
            // Initialising with FISH_COMB_NONE succeeds but prints a message, which is captured
            // and checked here. The real combination is set afterwards. A failed ASSERT leaves
            // only this helper, not the calling test.
            ASSERT_EQ(fishEyeInit(handle, &lens, FISH_COMB_NONE), 1);
            EXPECT_NE(testing::internal::GetCapturedStdout().find("Fish Mount Mode is incorrect!\n"), std::string::npos);
        }
        ASSERT_EQ(fishEyeSetMode(handle, comb), 1);
    }

    Frame Draw(int width, int height)
    {
        // The target is made anew only when the size changes, so repeated frames of one size share
        // it.
        if (!fbo || fbo->width() != width || fbo->height() != height) {
            // Made on a unit the picture does not use: making it binds its own texture.
            GLint active = 0;
            gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
            gl->glActiveTexture(GL_TEXTURE3);
            fbo = std::make_unique<QOpenGLFramebufferObject>(width, height);
            gl->glActiveTexture(GLenum(active));
        }
        fbo->bind();
        // The range covers the whole target, starting at its origin.
        vnFISH_RENDER_RANGE_S range{0, 0, float(width), float(height), 0};
        EXPECT_EQ(fishEyeCorrect(handle, nullptr, nullptr, &range), 1);
        Frame f;
        f.width = width;
        f.height = height;
        f.rgba.resize(size_t(4 * width * height));
        std::vector<uint8_t> bottomUp(f.rgba.size());
        gl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        for (int row = 0; row < height; ++row) {
            // OpenGL returns the bottom row first. Copying row height - 1 - row puts the top of
            // the picture at row 0: with a height of 240, row 0 comes from row 239.
            std::copy_n(&bottomUp[size_t(4 * width * (height - 1 - row))], 4 * width, &f.rgba[size_t(4 * width * row)]);
        }
        return f;
    }

    QOpenGLExtraFunctions* gl = nullptr;
    GLuint textures[3] = {};
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    void* handle = nullptr;
};

TEST_F(FishRenderTest, PlainCombinationDrawsTheWholeDiscFlat)
{
    Choose(FISH_COMB_CEIL_FISHEYE);
    const Frame f = Draw(320, 240);
    fishtest::ExpectFlatDisc(f);
    // Not mirrored: the spokes point where the picture has them (red up, green right, blue
    // down, yellow left), as a plain cell shows the scene.
    const float cx = f.width / 2.0f, cy = f.height / 2.0f;
    // Each probe lies 0.45 of the half size from the centre. At 320 by 240 the centre is (160,
    // 120), so green is looked for at (232, 120) and red at (160, 66).
    EXPECT_TRUE(f.Near(Tint::Green, cx + 0.45f * cx, cy, 3)) << "green on the right";
    EXPECT_TRUE(f.Near(Tint::Yellow, cx - 0.45f * cx, cy, 3)) << "yellow on the left";
    EXPECT_TRUE(f.Near(Tint::Red, cx, cy - 0.45f * cy, 3)) << "red at the top";
    EXPECT_TRUE(f.Near(Tint::Blue, cx, cy + 0.45f * cy, 3)) << "blue at the bottom";
    // The picture is saved only when a check has failed, to show what was drawn.
    if (HasFailure()) {
        f.Save("plain");
    }
}

TEST_F(FishRenderTest, CeilingPanoramaUnrollsCirclesIntoRowsAndSpokesIntoColumns)
{
    Choose(FISH_COMB_CEIL_PANORAMA360);
    const Frame f = Draw(640, 320);
    fishtest::ExpectCeilingPanorama(f);
    if (HasFailure()) {
        f.Save("panorama360");
    }
}

TEST_F(FishRenderTest, FourPtzViewsShowEverySpokeStraight)
{
    Choose(FISH_COMB_CEIL_4PTZ);
    const Frame f = Draw(640, 640);
    fishtest::ExpectFourStraightPtzViews(f);
    if (HasFailure()) {
        f.Save("4ptz");
    }
}

TEST_F(FishRenderTest, DoublePanoramaTurnsTheUpperStripHalfWay)
{
    Choose(FISH_COMB_CEIL_DOUBLE_PANORAMA);
    const Frame f = Draw(640, 480);
    fishtest::ExpectDoublePanorama(f);
    if (HasFailure()) {
        f.Save("double");
    }
}

TEST_F(FishRenderTest, AHandleWithoutInitialisationIsInitialisedAtItsFirstFrame)
{
    Choose(FISH_COMB_CEIL_PANORAMA360, false);
    const Frame f = Draw(320, 160);
    int lit = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            lit += f.At(x, y) != Tint::Black ? 1 : 0;
        }
    }
    // At 320 by 160, more than 25600 pixels must be lit, so a frame left black by a missing
    // initialisation fails.
    EXPECT_GT(lit, f.width * f.height / 2);
}

TEST_F(FishRenderTest, HostStateIsLeftAsFoundAndTexturesAreNotBound)
{
    GLuint hostVao = 0;
    // The host uses its own non-zero vertex array, program and texture unit, so a library that
    // merely reset these to their defaults would be caught.
    gl->glGenVertexArrays(1, &hostVao);
    gl->glBindVertexArray(hostVao);
    const char* vs = "#version 150\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    const char* fs = "#version 150\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const GLuint program = CreateProgram(CreateShader(GL_VERTEX_SHADER, vs), CreateShader(GL_FRAGMENT_SHADER, fs));
    ASSERT_NE(program, 0u);
    // A shader that does not compile gives 0 rather than a usable name.
    EXPECT_EQ(CreateShader(GL_FRAGMENT_SHADER, "#version 150\nnot glsl"), 0u);
    gl->glUseProgram(program);
    gl->glActiveTexture(GL_TEXTURE2);

    for (const int comb : {FISH_COMB_CEIL_FISHEYE, FISH_COMB_CEIL_360_3PTZ}) {
        SCOPED_TRACE(comb);
        Choose(comb);
        Draw(200, 200);
        GLint value = 0;
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(GLuint(value), program);
        gl->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
        EXPECT_EQ(GLuint(value), hostVao);
        gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE2);
        for (int unit = 0; unit < 3; ++unit) {
            // The texture binding belongs to the active unit, so each unit has to be selected
            // before it is queried.
            gl->glActiveTexture(GL_TEXTURE0 + unit);
            gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
            EXPECT_EQ(GLuint(value), textures[unit]) << "unit " << unit;
        }
        // Puts back the unit that the next round expects to find after drawing.
        gl->glActiveTexture(GL_TEXTURE2);
        fishEyeRealese(&handle);
        // The next Choose overwrites the pointer, so the handle is released in each round; null
        // keeps TearDown from releasing it again.
        handle = nullptr;
    }
    // A program still in use is only marked for deletion, so it is taken out of use first.
    gl->glUseProgram(0);
    gl->glDeleteProgram(program);
    gl->glBindVertexArray(0);
    gl->glDeleteVertexArrays(1, &hostVao);
}

TEST_F(FishRenderTest, TheFlatPathWritesItsLocationsOnce)
{
    Choose(FISH_COMB_CEIL_FISHEYE);
    // Starts after Choose, which captures output itself: googletest allows one capture of stdout
    // at a time.
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 3; ++frame) {
        Draw(64, 64);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "(s32Location[0],s32Location[1]) is (";
    const size_t first = out.find(line);
    EXPECT_NE(first, std::string::npos);
    // Searching on from just past the first hit proves that three frames print the line once, not
    // once per frame.
    EXPECT_EQ(out.find(line, first + 1), std::string::npos);
}

TEST_F(FishRenderTest, SwitchingFromTheFisheyeToVrMorphsOverFiftyFrames)
{
    Choose(FISH_COMB_CEIL_FISHEYE);
    // A frame in the old mode comes first, so that the switch has a model to morph from.
    Draw(160, 120);
    ASSERT_EQ(fishEyeSetMode(handle, FISH_COMB_CEIL_VR), 1);
    Draw(160, 120);
    vnFISHEYE_ATTR_S a{};
    ASSERT_EQ(fishEyeGetParam(handle, &a), 1);
    EXPECT_EQ(a.morphActive, 1);
    // One frame after the switch the progress is one step of fifty, 1/50 = 0.02.
    EXPECT_FLOAT_EQ(a.morphProgress, 0.02f);
    EXPECT_EQ(a.morphFrom.model, FISH_MODEL_FISHEYE);
    EXPECT_EQ(a.morphTo.model, FISH_MODEL_VR);
    // The first morph frame is already drawn and counts. The limit of 60 ends the loop if the
    // morph never does.
    int frames = 1;
    while (a.morphActive == 1 && frames < 60) {
        Draw(160, 120);
        ++frames;
        fishEyeGetParam(handle, &a);
    }
    EXPECT_GE(frames, 50);
    // Fifty steps of 0.02 reach 1, but a float sum may fall just short, so one extra frame is
    // accepted.
    EXPECT_LE(frames, 51);
    EXPECT_EQ(a.morphFlag, 0);
    // Once finished, the new model becomes the starting point for a later morph.
    EXPECT_EQ(a.morphFrom.model, FISH_MODEL_VR);
}

TEST_F(FishRenderTest, OutlinesHideTenSecondsAfterTheLastGesture)
{
    Choose(FISH_COMB_CEIL_360_3PTZ);
    int64_t now = int64_t(1700000000) * 1000000;
    // The clock counts microseconds and reads now by reference, so changing the variable moves
    // time for the handle without waiting.
    static_cast<CFishCorrect*>(handle)->SetClock([&now] { return now; });
    const int side = 400;
    Draw(side, side);
    // A press on the panorama (view 3, the top-right quarter) shows the outlines.
    _FISH_CONTROL_REQ_S_ press{};
    press.kind = FISH_REQUEST_MOUSE;
    press.action = FISH_MOUSE_LEFT_DOWN;
    // Positions are fractions of the picture: at 400 by 400 this is about pixel (396, 4).
    press.x = 0.99f;
    press.y = 0.01f;
    ASSERT_EQ(fishEyeUIControl(handle, press), 1);
    const Frame shown = Draw(side, side);
    vnFISHEYE_ATTR_S a{};
    fishEyeGetParam(handle, &a);
    EXPECT_EQ(a.rangeVisible, 1);
    // Eleven seconds, just past the limit of ten.
    now += 11 * 1000000;
    const Frame hidden = Draw(side, side);
    fishEyeGetParam(handle, &a);
    EXPECT_EQ(a.rangeVisible, 0);
    EXPECT_NE(shown.rgba, hidden.rgba) << "the outlines were drawn, then no more";
    // The lambda refers to a local variable, and TearDown uses the handle after that variable is
    // gone, so the clock is removed here.
    static_cast<CFishCorrect*>(handle)->SetClock(nullptr);
}

TEST_F(FishRenderTest, WithoutACurrentContextNothingIsDrawn)
{
    Choose(FISH_COMB_CEIL_4PTZ);
    Draw(100, 100);
    // From here calls must return 0 without a context, both on a handle that has already drawn and
    // on a fresh one.
    context.doneCurrent();
    vnFISH_INTRIC_PARA_S lens{1.0f, 1.0f, 1.0f, 0.0f, 0};
    vnFISH_RENDER_RANGE_S range{0, 0, 100, 100, 0};
    EXPECT_EQ(fishEyeCorrect(handle, nullptr, nullptr, &range), 0);
    EXPECT_EQ(fishEyeInit(handle, &lens, FISH_COMB_CEIL_4PTZ), 0);
    void* fresh = fishEyeCreate();
    EXPECT_EQ(fishEyeInit(fresh, &lens, FISH_COMB_CEIL_4PTZ), 0);
    EXPECT_EQ(fishEyeCorrect(fresh, nullptr, nullptr, &range), 0);
    // Releasing a handle has to work without a current context too.
    fishEyeRealese(&fresh);
    ASSERT_TRUE(context.makeCurrent(&surface));
    fbo->bind();
    // The failed calls must not have spoiled the handle: it draws again once the context is back.
    EXPECT_EQ(fishEyeCorrect(handle, nullptr, nullptr, &range), 1);
}

} // namespace
