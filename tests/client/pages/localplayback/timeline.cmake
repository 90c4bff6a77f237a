# The local timeline on offscreen widgets; and its block walk and time mapping fed arbitrary
# entries, zoom levels, scrolls, widths and mouse sequences. The record builders and the fuzz
# input reader are the remote timeline tests' own.
set(vn_local_timeline_test_dir ${CMAKE_CURRENT_LIST_DIR}/timeline)
set(vn_remote_timeline_test_dir ${CMAKE_SOURCE_DIR}/tests/client/pages/playback/timeline)
vn_add_gtest(test_pages_localplayback_timeline QT
  SOURCES ${vn_local_timeline_test_dir}/LocalTimelineMappingTest.cpp
          ${vn_local_timeline_test_dir}/LocalTimelinePaintTest.cpp
          ${vn_local_timeline_test_dir}/LocalTimelineSeekTest.cpp
          ${vn_local_timeline_test_dir}/LocalTimelineControlsTest.cpp
  LIBS vn_pages_localplayback Qt5::Test LABELS client)
target_include_directories(test_pages_localplayback_timeline PRIVATE ${vn_local_timeline_test_dir}
  ${vn_remote_timeline_test_dir})
vn_add_fuzz_test(test_pages_localplayback_timeline_fuzz RUNS 3000
  SOURCES ${vn_local_timeline_test_dir}/FuzzLocalTimeline.cpp
  LIBS vn_pages_localplayback)
target_include_directories(test_pages_localplayback_timeline_fuzz PRIVATE ${vn_remote_timeline_test_dir})
