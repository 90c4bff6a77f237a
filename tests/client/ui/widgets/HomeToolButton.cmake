vn_add_gtest(vn_home_tool_button_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HomeToolButtonTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
