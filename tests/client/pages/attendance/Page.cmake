# The attendance page over real face request objects whose device answers from the device
# simulator's face analytics in this process. Offscreen widgets.
set(vn_att_page_dir ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_att_page_face ${CMAKE_SOURCE_DIR}/tests/client/pages/face)
set(vn_att_page_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_attendance_page QT
  SOURCES ${vn_att_page_dir}/AttendancePageTest.cpp ${CMAKE_CURRENT_LIST_DIR}/picker/AttendancePickerFixture.cpp
    ${vn_att_page_face}/page/FacePageFixture.cpp
    ${vn_att_page_live}/page/PageTestSupport.cpp ${vn_att_page_live}/support/FakeFacade.cpp
    ${vn_att_page_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_attendance vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_attendance_page vn_default_db)
target_include_directories(test_pages_attendance_page PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/face/pickers ${CMAKE_CURRENT_LIST_DIR} ${vn_att_page_dir} ${CMAKE_CURRENT_LIST_DIR}/picker ${vn_att_page_face}/page
  ${vn_att_page_face} ${vn_att_page_live}/page ${vn_att_page_live}/support
  ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
