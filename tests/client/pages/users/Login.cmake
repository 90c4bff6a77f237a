# The login dialog's parts: the combo box with removable rows, the device password change's
# messages (and their fuzz test).
vn_add_gtest(pages_login_combo_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComboBoxRemovalTest.cpp
  LIBS vn_pages_users Qt5::Test LABELS client)
vn_add_gtest(pages_login_pwd_rewrite_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DevUserPwdRewriteTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DevUserPwdRewriteCheck.cpp
  LIBS vn_pages_users LABELS client)
vn_add_fuzz_test(pages_login_pwd_rewrite_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzDevUserPwdRewrite.cpp ${CMAKE_CURRENT_LIST_DIR}/DevUserPwdRewriteCheck.cpp
  LIBS vn_pages_users RUNS 20000)
