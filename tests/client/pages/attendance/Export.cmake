# The attendance spreadsheet: the table of a search written through the export and read back
# with another program's reader, the file name rule and the outcome toasts (offscreen).
vn_add_gtest(test_pages_attendance_export QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/AttendanceExportTest.cpp
  LIBS vn_pages_attendance vn_client_startup Qt5::Test)
