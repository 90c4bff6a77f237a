# The local play window and its hover bar through the real device facade, SDK wrapper and
# player, playing record files written at test time into the window's video area, which
# draws with OpenGL (Xvfb). The zone has an offset and daylight saving (set in the support).
set(vn_local_window_test_dir ${CMAKE_CURRENT_LIST_DIR}/window)
vn_add_gtest(test_pages_localplayback_window GL
  SOURCES ${vn_local_window_test_dir}/LocalVideoTestSupport.cpp
          ${vn_local_window_test_dir}/LocalRecordFixture.cpp
          ${vn_local_window_test_dir}/LocalVideoPlayTest.cpp
          ${vn_local_window_test_dir}/LocalVideoStatusTest.cpp
          ${vn_local_window_test_dir}/LocalVideoBarTest.cpp
          ${vn_local_window_test_dir}/LocalVideoFilesTest.cpp
          ${vn_local_window_test_dir}/LocalVideoZoomTest.cpp
  LIBS vn_pages_localplayback vn_client_home_support vn_test_media Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_localplayback_window PRIVATE ${vn_local_window_test_dir})
add_dependencies(test_pages_localplayback_window vn_default_db)
# The day search and the repair of a window's files through the record index, on offscreen
# widgets with the process's database worker on a copy of the template database.
set(vn_local_window_model_tests ${CMAKE_SOURCE_DIR}/tests/client/model)
vn_add_gtest(test_pages_localplayback_search QT
  SOURCES ${vn_local_window_test_dir}/LocalVideoTestSupport.cpp
          ${vn_local_window_test_dir}/LocalRecordFixture.cpp
          ${vn_local_window_test_dir}/LocalVideoSearchTest.cpp
          ${vn_local_window_test_dir}/LocalVideoTimeTextTest.cpp
          ${vn_local_window_test_dir}/LocalVideoWindowTest.cpp
          ${vn_local_window_model_tests}/localrecord/RecordIndexTestSupport.cpp
          ${vn_local_window_model_tests}/tables/TablesTestSupport.cpp
          ${vn_local_window_model_tests}/tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_localplayback vn_client_home_support vn_test_media Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_localplayback_search PRIVATE ${vn_local_window_test_dir}
  ${vn_local_window_model_tests}/localrecord ${vn_local_window_model_tests}/tables ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(test_pages_localplayback_search PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(test_pages_localplayback_search vn_default_db)
