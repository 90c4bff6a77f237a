# Saved views, tour views and the view tree: their tables and the tree model, against the
# process's database worker on a temporary copy of the template database.
vn_add_gtest(model_views_tests QT
  SOURCES layouts/ViewsTestSupport.cpp layouts/VNViewTableTest.cpp
          tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(model_views_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/layouts ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_views_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_views_tests vn_default_db)
