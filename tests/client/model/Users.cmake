# The users: the user table, account login with the switch confirmation, the users model and
# the security answers, against the process's database worker on a temporary copy of the
# template database (the table tests' support).
set(vn_users_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/users)
vn_add_gtest(model_users_tests QT
  SOURCES ${vn_users_test_dir}/UsersTestSupport.cpp ${vn_users_test_dir}/AccountLoginTest.cpp
          ${vn_users_test_dir}/SwitchUserTest.cpp ${vn_users_test_dir}/UserTableTest.cpp
          ${vn_users_test_dir}/AccountModelTest.cpp ${vn_users_test_dir}/SecurityAnswersTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tables/TablesTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tables/WorkerQueries.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_users_tests PRIVATE ${vn_users_test_dir} ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_CURRENT_SOURCE_DIR}/tree ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_users_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_users_tests vn_default_db)
