# The local playback page in the whole client, its home holding local recordings of the
# simulated device's channels, under Xvfb in a zone with an offset and daylight saving.
set(vn_lp_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_localplayback_client GL OWN_MAIN
  SOURCES ${vn_lp_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/support/PointerDrag.cpp
          ${CMAKE_CURRENT_LIST_DIR}/client/LocalPlaybackClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_localplayback Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_localplayback_client PRIVATE ${vn_lp_live_support} ${CMAKE_CURRENT_LIST_DIR}/support)
