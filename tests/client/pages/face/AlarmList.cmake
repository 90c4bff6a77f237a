# The live face-alarm list with its cards and the live view's face-alarm panel: cards built from
# alarm records, the 200-card cap, the pause of the intake on a press, the menu that waits for
# the pressed card's read-back, and the panel's pin and auto-hide. Offscreen widgets.
vn_add_gtest(test_pages_face_alarmlist QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarmlist/FaceAlarmListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/alarmlist/FaceAlarmPanelTest.cpp
  LIBS vn_pages_face vn_test_media Qt5::Test)
target_include_directories(test_pages_face_alarmlist PRIVATE ${CMAKE_CURRENT_LIST_DIR})
