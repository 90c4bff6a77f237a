# The video control bar: its layout pass over the owner's buttons, the overflow pop-up and
# the keys it passes on.
vn_add_gtest(vn_video_controlbar_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VideoControlbarTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
