vn_add_gtest(vn_hover_table_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HoverTableTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/ItemDelegateIconRoleTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
