# The custom layout canvas and the name dialog of a new custom layout (widgets on the
# offscreen platform).
vn_add_gtest(test_pages_layouts_canvas
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CustomScreenTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AddCustomLayoutTest.cpp
  LIBS vn_pages_layouts Qt5::Test QT LABELS client)
