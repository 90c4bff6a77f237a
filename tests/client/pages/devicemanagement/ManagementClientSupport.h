#ifndef VN_TESTS_DEVICEMANAGEMENT_MANAGEMENT_CLIENT_SUPPORT_H
#define VN_TESTS_DEVICEMANAGEMENT_MANAGEMENT_CLIENT_SUPPORT_H

// Helpers of the whole-client tests of the device management window: running the client
// once in the test's process, acting on a dialog from inside its own event loop, and
// opening the window from the home page's tile.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "Dialog_Base.h"
#include "GlAvailable.h"
#include "HomePageOpener.h"
#include "LiveClientRun.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentmanagement.h"
#include "WhenShown.h"

namespace mgmtclient {

// The program's arguments, which main() stores, and whether this process ran the client.
struct Process {
    static int& argc()
    {
        static int value = 0;
        return value;
    }
    static char**& argv()
    {
        static char** value = nullptr;
        return value;
    }
    static bool& ran()
    {
        static bool value = false;
        return value;
    }
};

// Runs the client once in this process; the body's failures are the test's. prepared, when
// given, sets up the simulators before the client starts.
inline void runClient(const liveclient::Options& options, const std::function<void(liveclient::Run&)>& body,
                      const std::function<void(liveclient::Run&)>& prepared = nullptr)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    if (Process::ran()) GTEST_SKIP() << "one client run per process: run the tests one by one (ctest does)";
    Process::ran() = true;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    if (prepared) prepared(run);
    const int status = run.run(Process::argc(), Process::argv(), [&] {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
        ASSERT_NE(Model_ServiceLocator::getDevicesModel(), nullptr);
        body(run);
    });
    EXPECT_EQ(status, 0);
}

using dialogtest::whenShown;

// The device management window, opened with the home page's tile; null when it did not show.
inline VNEquipmentmanagement* openManagementWindow()
{
    if (!liveclient::clickHomeTile("m_pBtnDeviceManege")) return nullptr;
    MainWindow* main = Model_ServiceLocator::m_hMainWnd;
    VNEquipmentmanagement* window = nullptr;
    liveclient::WaitUntil([&] {
        window = main->findChild<VNEquipmentmanagement*>();
        return window != nullptr && window->isVisible();
    }, 5000);
    return window;
}

}  // namespace mgmtclient

#endif
