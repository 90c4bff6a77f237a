# The attendance rating of one person and the attendance table fed with batches of matched
# snaps, alone and through a device's face engine against the simulated face analytics.
set(vn_attendance_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/attendance)
vn_add_gtest(model_attendance_tests QT
  SOURCES ${vn_attendance_test_dir}/AttendanceRatingTest.cpp ${vn_attendance_test_dir}/AttendanceTableModelTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_attendance_tests PRIVATE ${vn_attendance_test_dir})
vn_add_gtest(model_attendance_fetch_tests QT
  SOURCES ${vn_attendance_test_dir}/AttendanceFetchSimTest.cpp
  LIBS vn_model vn_devsim Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_attendance_fetch_tests PRIVATE ${vn_attendance_test_dir})
# Random searches, batches, duty times, rest days, ranges and placeholder rows against a plain
# re-rating of every person after every batch.
vn_add_fuzz_test(model_attendance_rating_fuzz SOURCES ${vn_attendance_test_dir}/FuzzAttendanceRating.cpp LIBS vn_model
  RUNS 5000)
target_include_directories(model_attendance_rating_fuzz PRIVATE ${vn_attendance_test_dir}
  ${CMAKE_CURRENT_SOURCE_DIR}/face)
