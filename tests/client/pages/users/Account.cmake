# The account management page and the account editor, against the process's database worker
# on a copy of the template database, with a small tree in the service locator.
set(vn_model_tests_dir ${CMAKE_SOURCE_DIR}/tests/client/model)
vn_add_gtest(pages_account_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AccountTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountEditorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AccountPageTest.cpp
          ${vn_model_tests_dir}/users/UsersTestSupport.cpp ${vn_model_tests_dir}/tables/TablesTestSupport.cpp
          ${vn_model_tests_dir}/tables/WorkerQueries.cpp ${vn_model_tests_dir}/tree/TreeTestSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_users Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_account_tests PRIVATE ${vn_model_tests_dir}/users ${vn_model_tests_dir}/tables
                           ${vn_model_tests_dir}/tree ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(pages_account_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(pages_account_tests vn_default_db)

# The page in the whole client against the device simulator (in a process of its own, under
# Xvfb).
vn_add_gtest(test_account_client GL OWN_MAIN
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/LiveClientSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/client/AccountPageClientTest.cpp
  LIBS vn_live_client_run vn_pages_users vn_pages_liveview Qt5::Sql Qt5::Test LABELS liveview TIMEOUT 240)
target_include_directories(test_account_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
