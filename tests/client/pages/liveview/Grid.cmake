# The live grid over real cells and a recording device facade: pages, selection, maximise,
# the layout pass, opening channels, groups, a device's channels and views, stopping all;
# and the layout pass fed layouts built from arbitrary custom records.
set(vn_grid_test_dir ${CMAKE_CURRENT_LIST_DIR}/grid)
set(vn_grid_tree_dir ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
vn_add_gtest(test_pages_liveview_grid QT
  SOURCES ${vn_grid_tree_dir}/TreeTestEnvironment.cpp ${vn_grid_tree_dir}/TreeTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FakeFacade.cpp
  ${vn_grid_test_dir}/GridTestSupport.cpp ${vn_grid_test_dir}/GridLayoutTest.cpp
  ${vn_grid_test_dir}/GridOpenTest.cpp ${vn_grid_test_dir}/GridStartQueueTest.cpp
  ${vn_grid_test_dir}/GridDropMenuTest.cpp
  ${vn_grid_test_dir}/GridRestoreTest.cpp ${vn_grid_test_dir}/GridFullScreenTest.cpp
  ${vn_grid_test_dir}/ControlBarTest.cpp ${vn_grid_test_dir}/RgbPanelTest.cpp
  ${vn_grid_test_dir}/ViewScreenTest.cpp ${vn_grid_test_dir}/AddCruiseTaskDialogTest.cpp
  LIBS vn_pages_liveview Qt5::Test LABELS client)
target_include_directories(test_pages_liveview_grid PRIVATE ${vn_grid_tree_dir} ${vn_grid_test_dir}
  ${CMAKE_CURRENT_LIST_DIR}/support)
vn_add_fuzz_test(test_pages_liveview_grid_fuzz SOURCES ${vn_grid_test_dir}/GridLayoutFuzz.cpp
  LIBS vn_pages_liveview RUNS 3000)
# The view editor's windows fed "view-ch" drops of arbitrary bytes.
vn_add_fuzz_test(test_liveview_view_window_fuzz SOURCES ${vn_grid_test_dir}/FuzzViewFramePayload.cpp
  LIBS vn_pages_liveview RUNS 20000)
