# The layout menu and the custom layout editor with its file, driven through their widgets.
vn_add_gtest(test_pages_layouts_menu QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LayoutDialogDriver.h ${CMAKE_CURRENT_LIST_DIR}/LayoutMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomLayoutEditorTest.cpp
  LIBS vn_pages_layouts Qt5::Test)
