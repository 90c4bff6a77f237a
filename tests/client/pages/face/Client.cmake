# The face search page in the whole client against the device simulator's face analytics,
# under Xvfb. Each test runs in a process of its own.
set(vn_face_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_face_client GL OWN_MAIN
  SOURCES ${vn_face_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/client/FaceClientTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/FaceCompareClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/client/FaceWindowClientTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/FaceAlarmClientTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/FaceIdsClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_face vn_pages_devicemanagement Qt5::Test LABELS liveview TIMEOUT 300)
target_include_directories(test_face_client PRIVATE ${vn_face_live_support})
