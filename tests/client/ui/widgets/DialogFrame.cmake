# Dialog frame, its title bar, the confirm box and the waiting dialog.
vn_add_gtest(DialogFrameTest QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DialogResultTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogFrameSizeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTitleBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaitingDialogTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
vn_add_gtest(DialogLookTest GL
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfirmBoxLookTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
