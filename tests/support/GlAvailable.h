#ifndef VN_TEST_GL_AVAILABLE_H
#define VN_TEST_GL_AVAILABLE_H

// Whether this display gives an OpenGL 3.2 core context; OpenGL tests skip themselves
// without one (the offscreen platform has none).

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace vntest {

inline bool GlAvailable()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return false;
    }
    QSurfaceFormat format;
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create()) {
        return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    return context.makeCurrent(&surface);
}

} // namespace vntest

#endif
