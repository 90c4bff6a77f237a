# Page table and factories, start-up wait, notices, shut-down and the main window itself.
vn_add_gtest(test_ui_pagefactory QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PageFactoryTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
vn_add_gtest(test_ui_startupwait QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupWaitTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
vn_add_gtest(test_ui_mainwindow_notices QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DiskFullNoticeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/P2PStatusWatchTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
vn_add_gtest(test_ui_shutdown QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExitScriptsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SdkReleaseTest.cpp
  LIBS vn_ui_mainwindow vn_sdkwrapper Qt5::Test)
target_compile_definitions(test_ui_shutdown PRIVATE VN_SCRIPT_DIR="${CMAKE_SOURCE_DIR}/resources/scripts")
vn_add_gtest(test_ui_mainwindow QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowFactoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowEventsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowShutdownTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowLooksTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/ui/widgets/ToastTestHome.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
# On a real display (xvfb-run at 1920 x 1080): tiles, a page from a tile, and a close with Yes.
vn_add_gtest(test_ui_mainwindow_screen GL
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowOnScreenTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/ui/widgets/ToastTestHome.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
