# The table accessors of devices, groups and group channels (with the alarm-linkage and
# rights rows of new channels) against the process's database worker on a temporary copy of
# the template database.
vn_add_gtest(model_tables_tests QT
  SOURCES tables/TablesTestSupport.cpp tables/WorkerQueries.cpp tables/BulkAddTest.cpp tables/DeviceTableTest.cpp tables/GroupTablesTest.cpp
          tables/NewChannelRowsTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(model_tables_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_tables_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_tables_tests vn_default_db)
