vn_add_gtest(vn_hover_table_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HoverTableTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/ItemDelegateIconRoleTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
# The check box delegate of the channel-picking trees.
vn_add_gtest(vn_playback_delegate_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlayBackDelegateTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
# The local playback tree's delegate: its check box press and its icon role.
vn_add_gtest(vn_local_playback_delegate_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LocalPlayBackDelegateTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
