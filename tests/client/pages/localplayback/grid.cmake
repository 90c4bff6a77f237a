# The local window grid's menu, full screen and window placement on offscreen widgets; and,
# under Xvfb, windows that keep playing through layout changes and the fisheye view playing a
# grid window's files. The world and the day's record files are the play window tests' own.
set(vn_local_grid_test_dir ${CMAKE_CURRENT_LIST_DIR}/grid)
set(vn_local_grid_window_dir ${CMAKE_CURRENT_LIST_DIR}/window)
vn_add_gtest(test_pages_localplayback_grid QT
  SOURCES ${vn_local_grid_window_dir}/LocalVideoTestSupport.cpp
          ${vn_local_grid_window_dir}/LocalRecordFixture.cpp
          ${vn_local_grid_test_dir}/LocalGridTestSupport.cpp
          ${vn_local_grid_test_dir}/LocalGridMenuTest.cpp
          ${vn_local_grid_test_dir}/LocalGridFullScreenTest.cpp
          ${vn_local_grid_test_dir}/LocalGridLayoutTest.cpp
          ${vn_local_grid_test_dir}/LocalFisheyeFormTest.cpp
  LIBS vn_pages_localplayback vn_client_home_support vn_recordfile vn_test_media Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_localplayback_grid PRIVATE ${vn_local_grid_test_dir} ${vn_local_grid_window_dir})
add_dependencies(test_pages_localplayback_grid vn_default_db)
vn_add_gtest(test_pages_localplayback_grid_play GL
  SOURCES ${vn_local_grid_window_dir}/LocalVideoTestSupport.cpp
          ${vn_local_grid_window_dir}/LocalRecordFixture.cpp
          ${vn_local_grid_test_dir}/FishModeRecorder.cpp
          ${vn_local_grid_test_dir}/LocalGridPlayTest.cpp
          ${vn_local_grid_test_dir}/LocalFisheyeViewTest.cpp
  LIBS vn_pages_localplayback vn_client_home_support vn_recordfile vn_test_media Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_localplayback_grid_play PRIVATE ${vn_local_grid_test_dir} ${vn_local_grid_window_dir})
add_dependencies(test_pages_localplayback_grid_play vn_default_db)
