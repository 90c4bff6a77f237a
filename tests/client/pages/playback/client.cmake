# The remote playback page in the whole client against the device simulator, under Xvfb.
# Each test runs in a process of its own.
set(vn_pb_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_playback_client GL OWN_MAIN
  SOURCES ${vn_pb_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/client/PlaybackClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_playback Qt5::Test LABELS liveview TIMEOUT 240)
target_include_directories(test_playback_client PRIVATE ${vn_pb_live_support})
