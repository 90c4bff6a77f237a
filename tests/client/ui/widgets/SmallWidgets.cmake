# CPU and clock panel, volume control, search box, password line edit, menu action, flow
# layout and the small widgets.
vn_add_gtest(vn_ui_small_widgets_tests QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CpuLoadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CpuPanelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadBarPaintTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VolumeWidgetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PasswordFilterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuActionHoverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlowLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SmallWidgetsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CruiseTaskTileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureViewerTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
target_compile_definitions(vn_ui_small_widgets_tests PRIVATE
  VN_WIDGETS_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
