# The home page: page buttons by rights and edition, the information bar, the page ids the
# buttons ask for, the lock and the size that follows the screen.
vn_add_gtest(test_ui_homepage QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HomePageTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/ui/widgets/ToastTestHome.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
