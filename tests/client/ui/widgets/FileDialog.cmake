vn_add_gtest(vn_file_dialog_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FileDialogTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/FileComboBoxTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
