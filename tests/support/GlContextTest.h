#ifndef VN_TEST_GL_CONTEXT_TEST_H
#define VN_TEST_GL_CONTEXT_TEST_H

// A test fixture with an OpenGL 3.2 core context of its own, current on an offscreen surface
// (under Xvfb); its tests skip themselves where there is none.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace vntest {

class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            GTEST_SKIP() << "no OpenGL on the offscreen platform";
        }
        QSurfaceFormat format;
        format.setVersion(3, 2);
        format.setProfile(QSurfaceFormat::CoreProfile);
        context.setFormat(format);
        surface.setFormat(format);
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) {
            GTEST_SKIP() << "no OpenGL 3.2 core context";
        }
    }
    void TearDown() override
    {
        if (context.isValid()) {
            context.doneCurrent();
        }
    }
    QOpenGLContext context;
    QOffscreenSurface surface;
};

} // namespace vntest

#endif
