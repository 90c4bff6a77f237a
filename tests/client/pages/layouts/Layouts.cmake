# The built-in layouts, growing windows, custom layouts, the window walk, and the walk fed
# arbitrary custom records; the custom layouts file, and its reader fed arbitrary bytes.
set(vn_layouts_test_dir ${CMAKE_CURRENT_LIST_DIR})
vn_add_gtest(test_pages_layouts
  SOURCES ${vn_layouts_test_dir}/LayoutManagerTest.cpp ${vn_layouts_test_dir}/ExpandCellTest.cpp
  ${vn_layouts_test_dir}/CustomLayoutTest.cpp ${vn_layouts_test_dir}/LayoutWalkTest.cpp
  ${vn_layouts_test_dir}/CustomLayoutFileTest.cpp
  LIBS vn_pages_layouts LABELS client)
vn_add_fuzz_test(test_pages_layouts_walk_fuzz SOURCES ${vn_layouts_test_dir}/FuzzLayoutWalk.cpp
  LIBS vn_pages_layouts RUNS 20000)
vn_add_fuzz_test(test_pages_layouts_file_fuzz SOURCES ${vn_layouts_test_dir}/FuzzCustomLayoutFile.cpp
  LIBS vn_pages_layouts RUNS 20000)
