# The remote playback page: the record search's answers and their fuzz target.
set(vn_pb_page_test_dir ${CMAKE_CURRENT_LIST_DIR}/page)
vn_add_gtest(test_playback_page_search QT
  SOURCES ${vn_pb_page_test_dir}/PlaybackRecordSearchTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
vn_add_fuzz_test(test_playback_page_search_fuzz RUNS 20000
  SOURCES ${vn_pb_page_test_dir}/FuzzRecordSearchAnswers.cpp
  LIBS vn_pages_playback)
