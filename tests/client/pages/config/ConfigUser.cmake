# Save with a logged-in user, whose automatic-login flag goes to the user table: the
# process's database worker on a temporary copy of the template database.
vn_add_gtest(pages_config_user_tests QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigUserTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tables/TablesTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tables/WorkerQueries.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_config Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_config_user_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           ${CMAKE_SOURCE_DIR}/tests/client/model/tables ${CMAKE_SOURCE_DIR}/tests/client/core)
add_dependencies(pages_config_user_tests vn_default_db)
target_compile_definitions(pages_config_user_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
