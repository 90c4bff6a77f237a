/*
 * Wraps the making and deleting of plain OpenGL objects, and the reading of a file, in C functions
 * that keep no state between calls. The OpenGL ones look up the calling thread's current context
 * anew each time. A shader, program or framebuffer whose status check fails is reported on stderr
 * but its name is still returned, so the failure shows in the log and not in the result. The
 * texture, buffer and framebuffer makers leave their new object bound.
 */
#include "VNGLCommon.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdio>
#include <cstdlib>

namespace {

// Line numbers the diagnostics have always carried; readers of old logs look for them.
constexpr int kShaderStatusLine = 465;
constexpr int kProgramStatusLine = 483;
constexpr int kFramebufferStatusLine = 527;

// Looked up per call because the function table belongs to a context, and the current context can
// differ between calls and threads.
QOpenGLFunctions* Gl()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? context->functions() : nullptr;
}

} // namespace

extern "C" {

char* VN_COMMON_LoadFile(const char* path, long offset, long length, const char* mode)
{
    if (path == nullptr || mode == nullptr || offset < 0 || length < 0) {
        return nullptr;
    }
    FILE* file = std::fopen(path, mode);
    if (file == nullptr) {
        std::fprintf(stderr, "Can not open file: %s\n", path);
        return nullptr;
    }
    if (length == 0) {
        // The end position gives the length, so a stream that cannot seek, such as a pipe, fails
        // here.
        if (std::fseek(file, 0, SEEK_END) != 0 || (length = std::ftell(file)) < 0) {
            std::fclose(file);
            return nullptr;
        }
    }
    // The extra zeroed byte ends the data as a C string: 10 bytes read give an 11-byte buffer
    // ending in 0, which suits a shader source.
    char* buffer = static_cast<char*>(std::calloc(size_t(length) + 1, 1));
    // A short read is a failure: asking for 100 bytes where 60 remain gives null, not a partly
    // filled buffer.
    if (buffer == nullptr || std::fseek(file, offset, SEEK_SET) != 0
        || std::fread(buffer, 1, size_t(length), file) != size_t(length)) {
        // Also reached when calloc failed; free ignores null.
        std::free(buffer);
        std::fclose(file);
        return nullptr;
    }
    std::fclose(file);
    return buffer;
}

void* VN_COMMON_GetProcAddress(const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr || name == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(context->getProcAddress(name));
}

unsigned int VN_COMMON_CreateShader(const char* source, unsigned int type)
{
    QOpenGLFunctions* gl = Gl();
    if (gl == nullptr || source == nullptr) {
        return 0;
    }
    const GLuint shader = gl->glCreateShader(type);
    // The null length array tells OpenGL that the source ends at its zero byte.
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    GLint status = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        std::fprintf(stderr, "func = %s, line = %d, value = %d\n", __func__, kShaderStatusLine, status);
    }
    return shader;
}

unsigned int VN_COMMON_CreateProgram(unsigned int vertexShader, unsigned int fragmentShader)
{
    QOpenGLFunctions* gl = Gl();
    if (gl == nullptr) {
        return 0;
    }
    const GLuint program = gl->glCreateProgram();
    // The shaders stay attached, so deleting them after this only marks them; OpenGL frees them
    // once the program lets go of them.
    gl->glAttachShader(program, vertexShader);
    gl->glAttachShader(program, fragmentShader);
    gl->glLinkProgram(program);
    GLint status = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) {
        std::fprintf(stderr, "func = %s, line = %d, value = %d\n", __func__, kProgramStatusLine, status);
    }
    // Printed whether or not the link worked, so this line alone is no sign of success.
    std::fprintf(stderr, "program_id is %d\n", int(program));
    return program;
}

unsigned int VN_COMMON_CreateTexture(unsigned int unit, unsigned int target, int wrap, int filter)
{
    QOpenGLFunctions* gl = Gl();
    if (gl == nullptr) {
        return 0;
    }
    GLuint texture = 0;
    // The unit is an enum such as GL_TEXTURE0, not a plain index, and it stays the active one
    // after the call. The texture has no storage yet; the caller uploads it.
    gl->glActiveTexture(unit);
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(target, texture);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    // One filter serves both directions, so it has to be GL_NEAREST or GL_LINEAR: the mipmap
    // filters are not valid for magnification.
    gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

unsigned int VN_COMMON_CreateBuffer(unsigned int target, long size, const void* data)
{
    QOpenGLFunctions* gl = Gl();
    if (gl == nullptr || size < 0) {
        return 0;
    }
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(target, buffer);
    // Null data reserves the size and leaves the contents undefined.
    gl->glBufferData(target, GLsizeiptr(size), data, GL_STATIC_DRAW);
    return buffer;
}

unsigned int VN_COMMON_CreateFBO(unsigned int texture, unsigned int target, unsigned int attachment)
{
    QOpenGLFunctions* gl = Gl();
    if (gl == nullptr) {
        return 0;
    }
    GLuint framebuffer = 0;
    gl->glGenFramebuffers(1, &framebuffer);
    // The new framebuffer stays bound, so later drawing goes into the texture until the caller
    // binds another one.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, 0);
    const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "func = %s, line = %d, value = %d\n", __func__, kFramebufferStatusLine, int(status));
    }
    return framebuffer;
}

void VN_COMMON_DestroyShader(unsigned int shader)
{
    QOpenGLFunctions* gl = Gl();
    if (gl != nullptr && shader != 0) {
        gl->glDeleteShader(shader);
    }
}

void VN_COMMON_DestroyProgram(unsigned int program)
{
    QOpenGLFunctions* gl = Gl();
    if (gl != nullptr && program != 0) {
        gl->glDeleteProgram(program);
    }
}

void VN_COMMON_DestroyTexture(unsigned int texture)
{
    QOpenGLFunctions* gl = Gl();
    if (gl != nullptr && texture != 0) {
        GLuint name = texture;
        gl->glDeleteTextures(1, &name);
    }
}

void VN_COMMON_DestroyBuffer(unsigned int buffer)
{
    QOpenGLFunctions* gl = Gl();
    if (gl != nullptr && buffer != 0) {
        GLuint name = buffer;
        gl->glDeleteBuffers(1, &name);
    }
}

void VN_COMMON_DestroyFBO(unsigned int framebuffer)
{
    QOpenGLFunctions* gl = Gl();
    if (gl != nullptr && framebuffer != 0) {
        GLuint name = framebuffer;
        gl->glDeleteFramebuffers(1, &name);
    }
}

int VN_COMMON_CreateNativeDisplay(void)
{
    return 0;
}

void VN_COMMON_DestroyNativeDisplay(void*) {}

// The window has to come from malloc or its relatives; null is ignored.
void VN_COMMON_DestroyNativeWindow(void* window)
{
    std::free(window);
}

} // extern "C"
