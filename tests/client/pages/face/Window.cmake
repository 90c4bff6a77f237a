# The face-recognition window over the device list: its tiles, the sliding device page, and
# what a device's deletion or a change of its connection does to both. Offscreen widgets.
set(vn_face_window_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_window QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/FaceWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/page/FacePageFixture.cpp
    ${vn_face_window_live}/page/PageTestSupport.cpp ${vn_face_window_live}/support/FakeFacade.cpp
    ${vn_face_window_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_window vn_default_db)
target_include_directories(test_pages_face_window PRIVATE ${CMAKE_CURRENT_LIST_DIR}/page ${CMAKE_CURRENT_LIST_DIR}
  ${vn_face_window_live}/page ${vn_face_window_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
