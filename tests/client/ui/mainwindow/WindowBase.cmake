# Window base with page tabs, title bar with its tab strip, and the title-bar tab.
vn_add_gtest(test_ui_tabstrip QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/TabStripTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
vn_add_gtest(test_ui_windbase QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/WindowBaseTest.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
set_target_properties(test_ui_windbase PROPERTIES AUTOMOC ON)
vn_add_fuzz_test(ui_mainwindow_drag_payload_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DragPayloadFuzz.cpp
  LIBS vn_ui_mainwindow
  RUNS 5000)
vn_add_gtest(test_ui_windowscale
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowScaleTest.cpp
  LIBS vn_ui_mainwindow)
