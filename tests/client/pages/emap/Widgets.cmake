# The map editor's thumbnail, pan panel, object widget and dialogs on their own, offscreen.
vn_add_gtest(test_pages_emap_widgets QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgets/EmapWidgetsTest.cpp
  LIBS vn_pages_emap Qt5::Test)
