# Window status file, start-up and closing splashes, about box.
vn_add_gtest(test_ui_window_status QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RecordingStatusHost.h
    ${CMAKE_CURRENT_LIST_DIR}/StatusFileFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/StatusFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowStatusRestoreTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
vn_add_fuzz_test(test_ui_window_status_fuzz RUNS 10000
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowStatusFuzz.cpp
  LIBS vn_ui_mainwindow)
target_include_directories(test_ui_window_status_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR})
vn_add_gtest(test_ui_splashes QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SplashScreensTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClosingSplashTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
vn_add_gtest(test_ui_about QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AboutBoxTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
