# Face snapshot reports into documents, and the face report session from the simulated
# device's report stream to the facade's receiver.
vn_add_gtest(sdkwrapper_face_report_tests QT
  SOURCES face/FaceSnapshotReportTest.cpp face/FaceReportSessionTest.cpp
  LIBS vn_device_facade vn_devsim vn_onvifsim vn_test_media PkgConfig::JSONCPP LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_face_report_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/facade ${CMAKE_CURRENT_SOURCE_DIR}/face)
vn_add_fuzz_test(sdkwrapper_fuzz_face_report SOURCES face/FuzzFaceReport.cpp LIBS vn_sdkwrapper LABELS client)
