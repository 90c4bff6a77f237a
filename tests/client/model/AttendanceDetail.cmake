# The attendance detail table over the attendance table model, fed through a device's face
# request engine as the attendance search feeds it, with the device's channels in the tree.
vn_add_gtest(model_attendance_detail_tests QT
  SOURCES attendancedetail/AttendanceDetailModelTest.cpp face/FaceEngineTestSupport.cpp tree/TreeTestSupport.cpp
    facedb/FaceDbModelTestSupport.cpp devlist/DevListTestSupport.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_attendance_detail_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/face
  ${CMAKE_CURRENT_SOURCE_DIR}/tree ${CMAKE_CURRENT_SOURCE_DIR}/facedb ${CMAKE_CURRENT_SOURCE_DIR}/devlist)
