# Message toasts, the file revealer of their links, and the password cipher that dialog
# contents share with the client core.
vn_add_gtest(vn_ui_toasts_test QT
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastPlacementAndTimeoutTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastFileLinkTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastLookTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/FileRevealerTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastTestHome.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DialogBaseCipherTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
