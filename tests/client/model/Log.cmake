# The log tables: statements, writes through the process's database worker, and searches
# delivered as log events, on a temporary copy of the template database.
vn_add_gtest(model_log_tests QT
  SOURCES log/LogTestSupport.cpp log/AlarmLogTableTest.cpp log/OperationLogTableTest.cpp
          log/SystemLogTableTest.cpp log/LogSearchTest.cpp
          tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(model_log_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/log ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_log_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_log_tests vn_default_db)
