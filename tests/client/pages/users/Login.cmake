# The login dialog's parts: the combo box with removable rows, the device password change's
# messages (and their fuzz test).
vn_add_gtest(pages_login_combo_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComboBoxRemovalTest.cpp
  LIBS vn_pages_users Qt5::Test LABELS client)
