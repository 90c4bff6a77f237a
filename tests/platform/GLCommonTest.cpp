// The exported OpenGL helpers on a real context (Xvfb).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "GlContextTest.h"
#include "VNGLCommon.h"

namespace {

// Runs the exported OpenGL helpers against a live context and checks their results by asking
// OpenGL itself. Objects are built in order of need: shaders before their program, and a texture
// with storage before the framebuffer that draws into it. The file tests use a plain TEST without
// this fixture, which also lets them check what the helpers answer when no context is current.
class GLCommonTest : public vntest::GlContextTest {};

TEST_F(GLCommonTest, ShadersProgramsTexturesBuffersAndFramebuffers)
{
    const char* vertex = "#version 150\nin vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    const char* fragment = "#version 150\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const unsigned vs = VN_COMMON_CreateShader(vertex, GL_VERTEX_SHADER);
    const unsigned fs = VN_COMMON_CreateShader(fragment, GL_FRAGMENT_SHADER);
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    const unsigned program = VN_COMMON_CreateProgram(vs, fs);
    ASSERT_NE(program, 0u);
    GLint linked = 0;
    context.functions()->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    const unsigned broken = VN_COMMON_CreateShader("#version 150\nthis is not glsl", GL_FRAGMENT_SHADER);
    // A nonzero id therefore does not mean the shader compiled, and the caller still has to
    // destroy it.
    EXPECT_NE(broken, 0u) << "the shader is returned even when it does not compile";

    const unsigned texture = VN_COMMON_CreateTexture(GL_TEXTURE1, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_LINEAR);
    ASSERT_NE(texture, 0u);
    // The helper leaves the requested unit active and its texture bound, and the upload below
    // relies on that.
    GLint active = 0;
    context.functions()->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
    // Null data reserves 16 x 16 pixels without filling them. Without storage the framebuffer
    // could not be complete.
    context.functions()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const unsigned fbo = VN_COMMON_CreateFBO(texture, GL_TEXTURE_2D, GL_COLOR_ATTACHMENT0);
    ASSERT_NE(fbo, 0u);
    // This asks about the framebuffer bound at the moment, not about fbo by name.
    EXPECT_EQ(context.functions()->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    const float data[4] = {1, 2, 3, 4};
    const unsigned buffer = VN_COMMON_CreateBuffer(GL_ARRAY_BUFFER, sizeof data, data);
    ASSERT_NE(buffer, 0u);
    GLint size = 0;
    context.functions()->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, GLint(sizeof data));

    VN_COMMON_DestroyFBO(fbo);
    VN_COMMON_DestroyBuffer(buffer);
    VN_COMMON_DestroyTexture(texture);
    VN_COMMON_DestroyProgram(program);
    VN_COMMON_DestroyShader(vs);
    VN_COMMON_DestroyShader(fs);
    VN_COMMON_DestroyShader(broken);
    VN_COMMON_DestroyShader(0);
    EXPECT_FALSE(context.functions()->glIsTexture(texture));
}

TEST(GLCommonFiles, LoadFileReadsWholeFilesAndRanges)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("vn-glcommon-" + std::to_string(::getpid()) + ".txt");
    {
        // The inner scope closes the stream, so the text is on disk before it is read back.
        std::ofstream out(path, std::ios::binary);
        out << "shader source";
    }
    // Offset 0 with size 0 reads the whole file. The result ends in a null character and is
    // released with free().
    char* whole = VN_COMMON_LoadFile(path.c_str(), 0, 0, "rb");
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole, "shader source");
    std::free(whole);
    // "shader " takes seven characters, so six bytes from offset 7 give "source".
    char* part = VN_COMMON_LoadFile(path.c_str(), 7, 6, "rb");
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "source");
    std::free(part);
    // Only six bytes remain after offset 7; a short read gives null instead of a partial buffer.
    EXPECT_EQ(VN_COMMON_LoadFile(path.c_str(), 7, 100, "rb"), nullptr) << "fewer bytes than asked";
    EXPECT_EQ(VN_COMMON_LoadFile((path.string() + ".missing").c_str(), 0, 0, "rb"), nullptr);
    EXPECT_EQ(VN_COMMON_LoadFile(path.c_str(), -1, 0, "rb"), nullptr);
    fs::remove(path);
    // Without a current context the GL helpers answer 0.
    EXPECT_EQ(VN_COMMON_CreateShader("x", GL_VERTEX_SHADER), 0u);
    EXPECT_EQ(VN_COMMON_CreateNativeDisplay(), 0);
    VN_COMMON_DestroyNativeWindow(std::malloc(8));
}

} // namespace
