# The rules panel (period and work days) and the group and person selection of the attendance
# page over a real face request object whose device answers from the device simulator's face
# analytics in this process. Offscreen widgets.
set(vn_att_sel_dir ${CMAKE_CURRENT_LIST_DIR}/selection)
set(vn_att_sel_face ${CMAKE_SOURCE_DIR}/tests/client/pages/face)
set(vn_att_sel_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_attendance_selection QT
  SOURCES ${vn_att_sel_dir}/RulesPanelTest.cpp ${vn_att_sel_dir}/TilePagingTest.cpp
    ${vn_att_sel_dir}/GroupSelectionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picker/AttendancePickerFixture.cpp ${vn_att_sel_face}/page/FacePageFixture.cpp
    ${vn_att_sel_live}/page/PageTestSupport.cpp ${vn_att_sel_live}/support/FakeFacade.cpp
    ${vn_att_sel_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_attendance vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_attendance_selection vn_default_db)
target_include_directories(test_pages_attendance_selection PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/face/pickers ${vn_att_sel_dir} ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/picker
  ${vn_att_sel_face}/page ${vn_att_sel_face} ${vn_att_sel_live}/page ${vn_att_sel_live}/support
  ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
