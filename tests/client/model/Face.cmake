# The face request engine over a fake device facade: its requests, reply dispatch and paging,
# the face-alarm disk thread and the global engine's face-alarm intake,
# and a fuzz case of its reply parser interleaved with page turns.
set(vn_face_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/face)
vn_add_gtest(model_face_engine_tests QT
  SOURCES ${vn_face_test_dir}/FaceEngineTestSupport.cpp ${vn_face_test_dir}/FaceRequestsTest.cpp
          ${vn_face_test_dir}/FaceReplyDispatchTest.cpp ${vn_face_test_dir}/FacePagingTest.cpp
          ${vn_face_test_dir}/FaceCompareTest.cpp ${vn_face_test_dir}/FaceAlarmFiles.cpp
          ${vn_face_test_dir}/FaceAlarmDiskTest.cpp ${vn_face_test_dir}/FaceAlarmIntakeTest.cpp
          ${vn_face_test_dir}/FaceIdsExactTest.cpp ${vn_face_test_dir}/FaceRecordWalkTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
vn_add_fuzz_test(model_face_reply_fuzz SOURCES ${vn_face_test_dir}/FuzzFaceReply.cpp LIBS vn_model RUNS 5000)
# Face-alarm pushes through the intake, the disk thread and the show ticks.
vn_add_fuzz_test(model_face_alarm_fuzz SOURCES ${vn_face_test_dir}/FuzzFaceAlarm.cpp LIBS vn_model RUNS 2000)
# The comparison pictures' pairing and lookups over random pending, stored and strip lists.
vn_add_fuzz_test(model_face_compare_fuzz SOURCES ${vn_face_test_dir}/FuzzFaceCompare.cpp LIBS vn_model RUNS 5000)
