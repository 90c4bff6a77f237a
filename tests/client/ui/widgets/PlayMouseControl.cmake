# The mouse control of local play windows: zoom drags and their requests, the fisheye mouse
# messages, and the draw state the render thread reads.
vn_add_gtest(vn_play_mouse_control_test QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlayMouseZoomTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayMouseFisheyeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayMouseDrawStateTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
