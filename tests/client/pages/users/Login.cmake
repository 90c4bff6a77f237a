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
vn_add_gtest(pages_login_dialog_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoginTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountLoginTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DeviceLoginTest.cpp ${CMAKE_CURRENT_LIST_DIR}/InsecurePasswordTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_pages_users vn_devsim Qt5::Test Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(pages_login_dialog_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(pages_login_dialog_tests vn_default_db)
