# The face database's add and edit dialog over two (or three) face devices whose face
# analytics answer from the device simulator in this process: the form's checks, the group
# creation per device, the add and modify requests and each device's row. Offscreen widgets.
# The shared device check list comes from the start-up's service locator.
set(vn_face_dbadd_dir ${CMAKE_CURRENT_LIST_DIR}/facedbadd)
set(vn_face_dbadd_page ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_face_dbadd_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_dbadd QT
  SOURCES ${vn_face_dbadd_dir}/FaceDbAddTest.cpp ${vn_face_dbadd_page}/FacePageFixture.cpp
    ${vn_face_dbadd_live}/page/PageTestSupport.cpp ${vn_face_dbadd_live}/support/FakeFacade.cpp
    ${vn_face_dbadd_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_dbadd vn_default_db)
target_include_directories(test_pages_face_dbadd PRIVATE ${vn_face_dbadd_page} ${CMAKE_CURRENT_LIST_DIR}
  ${vn_face_dbadd_live}/page ${vn_face_dbadd_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
