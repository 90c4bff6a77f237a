# Saved views, tour plans and their views, and the view tree: their tables and the tree
# model, against the process's database worker on a temporary copy of the template database.
vn_add_gtest(model_views_tests QT
  SOURCES layouts/ViewsTestSupport.cpp layouts/ViewTreeText.cpp layouts/VNViewTableTest.cpp
          layouts/VNCruisePlansTest.cpp
          layouts/vnTreeViewModelTest.cpp
          tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_views_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/layouts ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_views_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}"
                           VN_LANG_FILE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
add_dependencies(model_views_tests vn_default_db)

# The view tree built from arbitrary rows.
vn_add_fuzz_test(model_view_tree_fuzz RUNS 20000
  SOURCES layouts/FuzzViewTreeRows.cpp
  LIBS vn_model)
