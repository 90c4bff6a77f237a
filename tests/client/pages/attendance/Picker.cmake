# The person picker and the face group check list over real face request objects whose
# devices answer from the device simulator's face analytics in this process. Offscreen widgets.
set(vn_att_picker_dir ${CMAKE_CURRENT_LIST_DIR}/picker)
set(vn_att_picker_face ${CMAKE_SOURCE_DIR}/tests/client/pages/face)
set(vn_att_picker_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_attendance_picker QT
  SOURCES ${vn_att_picker_dir}/AttendancePickerFixture.cpp ${vn_att_picker_dir}/PersonPickerTest.cpp
    ${vn_att_picker_dir}/AlarmGrpWidgetTest.cpp ${vn_att_picker_face}/page/FacePageFixture.cpp
    ${vn_att_picker_live}/page/PageTestSupport.cpp ${vn_att_picker_live}/support/FakeFacade.cpp
    ${vn_att_picker_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_attendance vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_attendance_picker vn_default_db)
target_include_directories(test_pages_attendance_picker PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/face/pickers ${vn_att_picker_dir} ${vn_att_picker_face}/page
  ${vn_att_picker_face} ${vn_att_picker_live}/page ${vn_att_picker_live}/support
  ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
