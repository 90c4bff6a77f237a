# The remembered logins of the login dialog (TDevForCMSLogin, TUserForCMSLogin) through the
# database worker on a copy of the template database.
vn_add_gtest(model_remembered_logins_tests QT
  SOURCES users/RememberedLoginsTest.cpp ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client)
target_include_directories(model_remembered_logins_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_remembered_logins_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_remembered_logins_tests vn_default_db)
