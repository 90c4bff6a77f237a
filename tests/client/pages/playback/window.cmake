# The playback window, its control bar and the window grid against a recording facade, on
# offscreen widgets with the device tests' environment.
set(vn_pb_window_dir ${CMAKE_CURRENT_LIST_DIR}/window)
set(vn_pb_liveview_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(pages_playback_window_tests QT
  SOURCES ${vn_pb_window_dir}/PlaybackWindowSupport.cpp
          ${vn_pb_window_dir}/PlaybackWindowPlayTest.cpp
          ${vn_pb_window_dir}/PlaybackWindowSpeedTest.cpp
          ${vn_pb_window_dir}/PlaybackWindowStatusTest.cpp
          ${vn_pb_window_dir}/PlaybackGridTest.cpp
          ${vn_pb_window_dir}/PlaybackControlbarTest.cpp
          ${vn_pb_liveview_support}/LiveTestSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_playback_window_tests PRIVATE ${vn_pb_window_dir} ${vn_pb_liveview_support}
                           ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(pages_playback_window_tests vn_default_db)
# The session reports are untrusted: random and mutated texts go to a playing window.
vn_add_fuzz_test(pages_playback_window_status_fuzz
  SOURCES ${vn_pb_window_dir}/FuzzWindowStatus.cpp ${vn_pb_window_dir}/PlaybackWindowSupport.cpp
  LIBS vn_pages_playback RUNS 5000)
target_include_directories(pages_playback_window_status_fuzz PRIVATE ${vn_pb_window_dir})
# The playback window against the simulated recorder through the real facade and wrapper;
# the window's view draws with OpenGL.
vn_add_gtest(pages_playback_window_sim_tests GL
  SOURCES ${vn_pb_window_dir}/PlaybackWindowSimTest.cpp ${vn_pb_window_dir}/PlaybackWindowSupport.cpp
          ${vn_pb_liveview_support}/LiveTestSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_pages_playback vn_devsim vn_test_media Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_playback_window_sim_tests PRIVATE ${vn_pb_window_dir} ${vn_pb_liveview_support}
                           ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(pages_playback_window_sim_tests vn_default_db)
