vn_add_gtest(vn_image_set_buttons_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SpriteSlicesTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/SpriteButtonStyleTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/ButtonStatusIconsTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
