// Shared main of the Qt tests: one QApplication for the whole program. Widget tests run on
// the offscreen platform; OpenGL tests need an X server (they run under xvfb-run) and fall
// back to offscreen, where they skip themselves, when there is none.
#include <QApplication>
#include <cstdlib>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
#ifdef VN_TEST_WANTS_GL
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
