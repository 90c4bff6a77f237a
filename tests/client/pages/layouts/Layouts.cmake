# The built-in layouts, growing windows, custom layouts, the window walk, and the walk fed
# arbitrary custom records.
set(vn_layouts_test_dir ${CMAKE_CURRENT_LIST_DIR})
vn_add_gtest(test_pages_layouts
  SOURCES ${vn_layouts_test_dir}/LayoutManagerTest.cpp ${vn_layouts_test_dir}/ExpandCellTest.cpp
  ${vn_layouts_test_dir}/CustomLayoutTest.cpp ${vn_layouts_test_dir}/LayoutWalkTest.cpp
  LIBS vn_pages_layouts LABELS client)
vn_add_fuzz_test(test_pages_layouts_walk_fuzz SOURCES ${vn_layouts_test_dir}/FuzzLayoutWalk.cpp
  LIBS vn_pages_layouts RUNS 20000)
