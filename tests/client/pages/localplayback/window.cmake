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
  LIBS vn_pages_localplayback vn_recordfile vn_test_media Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_localplayback_window PRIVATE ${vn_local_window_test_dir})
add_dependencies(test_pages_localplayback_window vn_default_db)
