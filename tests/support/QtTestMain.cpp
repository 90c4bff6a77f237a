// Shared main of the Qt tests: one QApplication for the whole program. Widget tests run on
// the offscreen platform; OpenGL tests need an X server (they run under xvfb-run) and fall
// back to offscreen, where they skip themselves, when there is none. The test command wants
// them run (VN_TEST_REQUIRE_DISPLAY): there a missing X server is a failure, not a skip.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

// GCC says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define VN_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_TEST_HAS_ASAN 1
#endif
#endif

#if defined(VN_TEST_HAS_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include <gmock/gmock.h>

#include "TestParts.h"

int main(int argc, char** argv)
{
#ifdef VN_TEST_WANTS_GL
    if (std::getenv("DISPLAY") == nullptr) {
        if (std::getenv("VN_TEST_REQUIRE_DISPLAY") != nullptr) {
            std::fprintf(stderr, "OpenGL tests need an X server, and DISPLAY is not set\n");
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    vnTakeTestPart(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    if (!vnSelectTestPart()) {
        return 2;
    }
    const int result = RUN_ALL_TESTS();
#if defined(VN_TEST_HAS_ASAN)
    // Look for leaks now, while the program's threads are still at rest. At exit, threads
    // that the application and the libraries are ending can crash the leak checker's own
    // tracer (an occasional "Tracer caught signal 11" after every test has passed).
    __lsan_do_leak_check();
#endif
    return result;
}
