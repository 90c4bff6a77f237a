# The local playback page over its real windows, timeline, record index, facade and player,
# drawing with OpenGL (Xvfb); the zone has an offset and daylight saving; the families it owns
# (month marks, the day search's windows, the synchronised group) on their own. Its month marks fed
# arbitrary answers and tick sequences, and its day search's windows and their files fed
# arbitrary ticks, rights and day rows (offscreen).
set(vn_local_page_test_dir ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_local_page_window_dir ${CMAKE_CURRENT_LIST_DIR}/window)
set(vn_local_page_models ${CMAKE_SOURCE_DIR}/tests/client/model)
vn_add_gtest(test_pages_localplayback_page GL
  SOURCES ${vn_local_page_test_dir}/LocalPageFixture.cpp
          ${vn_local_page_test_dir}/LocalPageSearchTest.cpp
          ${vn_local_page_test_dir}/LocalPagePlayTest.cpp
          ${vn_local_page_test_dir}/LocalPlaybackMonthTest.cpp
          ${vn_local_page_test_dir}/LocalPlaybackDaySearchTest.cpp
          ${vn_local_page_test_dir}/LocalPlaybackSyncGroupTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/support/PointerDrag.cpp
          ${vn_local_page_window_dir}/LocalVideoTestSupport.cpp
          ${vn_local_page_window_dir}/LocalRecordFixture.cpp
          ${vn_local_page_models}/localrecord/RecordIndexTestSupport.cpp
          ${vn_local_page_models}/tables/TablesTestSupport.cpp
          ${vn_local_page_models}/tables/WorkerQueries.cpp
          ${vn_local_page_models}/tree/TreeTestSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_localplayback vn_client_home_support vn_recordfile vn_test_media Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_localplayback_page PRIVATE ${vn_local_page_test_dir} ${vn_local_page_window_dir}
  ${CMAKE_CURRENT_LIST_DIR}/support
  ${vn_local_page_models}/localrecord ${vn_local_page_models}/tables ${vn_local_page_models}/tree
  ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(test_pages_localplayback_page PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(test_pages_localplayback_page vn_default_db)
vn_add_fuzz_test(test_pages_localplayback_page_fuzz RUNS 5000
  SOURCES ${vn_local_page_test_dir}/FuzzLocalPage.cpp
          ${vn_local_page_test_dir}/FuzzLocalPageMonth.cpp
          ${vn_local_page_test_dir}/FuzzLocalPageDaySearch.cpp
  LIBS vn_pages_localplayback)
