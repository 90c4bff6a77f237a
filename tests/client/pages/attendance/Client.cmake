# The attendance page in the whole client against the device simulator's face analytics,
# under Xvfb. Each test runs in a process of its own.
set(vn_att_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
file(GLOB vn_att_client_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/client/*.cpp)
vn_add_gtest(test_attendance_client GL OWN_MAIN
  SOURCES ${vn_att_live_support}/LiveClientSupport.cpp ${vn_att_client_sources}
  LIBS vn_live_client_run vn_pages_liveview vn_pages_face vn_pages_attendance vn_pages_devicemanagement Qt5::Test
  LABELS liveview TIMEOUT 300)
target_include_directories(test_attendance_client PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${vn_att_live_support}
  ${CMAKE_SOURCE_DIR}/tests/client/pages/face/client)
