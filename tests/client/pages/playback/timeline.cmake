# The timeline, its record-type popup and the record lists, on offscreen widgets; and the
# segment walk and the time mapping fed arbitrary records, zoom levels, scrolls and widths.
set(vn_timeline_test_dir ${CMAKE_CURRENT_LIST_DIR}/timeline)
vn_add_gtest(test_pages_playback_timeline QT
  SOURCES ${vn_timeline_test_dir}/TimelineMappingTest.cpp ${vn_timeline_test_dir}/TimelinePaintTest.cpp
          ${vn_timeline_test_dir}/TimelineSeekTest.cpp ${vn_timeline_test_dir}/TimelinePopupTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
target_include_directories(test_pages_playback_timeline PRIVATE ${vn_timeline_test_dir})
vn_add_fuzz_test(test_pages_playback_timeline_fuzz RUNS 3000
  SOURCES ${vn_timeline_test_dir}/FuzzTimeline.cpp
  LIBS vn_pages_playback)
# The search options: the filter line, the two search options panels and the speed bar.
set(vn_options_test_dir ${CMAKE_CURRENT_LIST_DIR}/options)
vn_add_gtest(test_pages_playback_options QT
  SOURCES ${vn_options_test_dir}/PlaybackCheckBoxTest.cpp ${vn_options_test_dir}/PlaybackSpeedBarTest.cpp
          ${vn_options_test_dir}/SearchOptionsTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
target_include_directories(test_pages_playback_options PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/device)
