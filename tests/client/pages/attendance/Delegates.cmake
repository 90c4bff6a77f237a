# The attendance delegates in offscreen views: the state pictures and detail button of the
# persons x days table, the device tree's check boxes and the detail table's check boxes and
# play button, probed by pixel and by what a click asks for.
vn_add_gtest(test_pages_attendance_delegates QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/delegates/AttendanceTableDelegateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delegates/AttendanceTreeDelegateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delegates/AttendanceDetailDelegateTest.cpp
  LIBS vn_pages_attendance vn_client_startup Qt5::Test)
target_include_directories(test_pages_attendance_delegates PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/client/pages/face/facedbmodels)
