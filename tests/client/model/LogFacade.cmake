# The log facade: its records and catalogue, what each entry stores, and searches through
# it, against the process's database worker on a temporary copy of the template database.
set(vn_log_facade_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/log)
vn_add_gtest(model_log_facade_tests QT
  SOURCES ${vn_log_facade_test_dir}/LogTestSupport.cpp ${vn_log_facade_test_dir}/LogFacadeTestSupport.cpp
          ${vn_log_facade_test_dir}/FacadeEntriesTest.cpp ${vn_log_facade_test_dir}/LogRecordsTest.cpp
          ${vn_log_facade_test_dir}/FacadeCallersTest.cpp ${vn_log_facade_test_dir}/FacadeSearchTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tables/TablesTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(model_log_facade_tests PRIVATE ${vn_log_facade_test_dir} ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_log_facade_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_log_facade_tests vn_default_db)

# The log rows the whole client leaves against the device simulator, under Xvfb; each test
# runs in a process of its own.
vn_add_gtest(test_log_client GL OWN_MAIN
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/LiveClientSupport.cpp
          ${vn_log_facade_test_dir}/client/LogClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_devsim Qt5::Sql Qt5::Test LABELS client TIMEOUT 240)
target_include_directories(test_log_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
