# The attendance face tile and its grid, driven through their widgets with face pictures made
# at test time.
vn_add_gtest(test_pages_attendance_tiles QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiles/AttendanceTileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tiles/AttendanceGridTest.cpp
  LIBS vn_pages_attendance vn_client_startup vn_test_media Qt5::Test)
target_include_directories(test_pages_attendance_tiles PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/face)
