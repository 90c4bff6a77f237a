# The attendance detail dialog and the timeline in offscreen widgets, on person A's week of a
# search loaded into the run's attendance table model.
vn_add_gtest(test_pages_attendance_detail QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/detail/AttendanceDetailDialogTest.cpp
  LIBS vn_pages_attendance vn_client_startup Qt5::Test)
vn_add_gtest(test_pages_attendance_timeline QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/detail/AttendanceTimeLineTest.cpp
  LIBS vn_pages_attendance vn_client_startup Qt5::Test)
target_include_directories(test_pages_attendance_detail PRIVATE ${CMAKE_CURRENT_LIST_DIR}/delegates)
target_include_directories(test_pages_attendance_timeline PRIVATE ${CMAKE_CURRENT_LIST_DIR}/delegates)
