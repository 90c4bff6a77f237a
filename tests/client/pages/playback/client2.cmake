# The remote playback page's clips, drags, zoom and refusals for another maker's camera in the
# whole client against the device and camera simulators, under Xvfb. Each test runs in a
# process of its own.
set(vn_pb_ops_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_playback_ops_client GL OWN_MAIN
  SOURCES ${vn_pb_ops_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/client/PlaybackPageOpsClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_playback vn_test_media Qt5::Test LABELS liveview TIMEOUT 300)
target_include_directories(test_playback_ops_client PRIVATE ${vn_pb_ops_live_support}
  ${CMAKE_CURRENT_LIST_DIR}/download)
