# The first-start setup, the password reset, the password-change page, the strength meter,
# the step indicator and the lock screen, offscreen, with the process's database worker on a
# temporary copy of the template database.
vn_add_gtest(pages_users_setup_tests QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SetupTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StrengthMeterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StepIndicatorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChangePasswordPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirstStartSetupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PasswordResetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LockScreenTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tables/TablesTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tables/WorkerQueries.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_users Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_users_setup_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           ${CMAKE_SOURCE_DIR}/tests/client/model/tables ${CMAKE_SOURCE_DIR}/tests/client/core)
add_dependencies(pages_users_setup_tests vn_default_db)
target_compile_definitions(pages_users_setup_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
