# Message toasts and the file revealer of their links.
vn_add_gtest(vn_ui_toasts_test QT
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastPlacementAndTimeoutTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastFileLinkTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastLookTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/FileRevealerTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
