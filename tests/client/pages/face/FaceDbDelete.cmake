# The face database's delete dialog over face devices whose analytics answer from the device
# simulator in this process: which devices get the delete, and how each device's answer,
# refusal, failure report or silence settles that device's row alone. Offscreen widgets.
# The shared device check list comes from the start-up's service locator.
set(vn_face_dbdel_dir ${CMAKE_CURRENT_LIST_DIR}/facedbdel)
set(vn_face_dbdel_page ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_face_dbdel_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_dbdel QT
  SOURCES ${vn_face_dbdel_dir}/FaceDbDeleteTest.cpp ${vn_face_dbdel_page}/FacePageFixture.cpp
    ${vn_face_dbdel_live}/page/PageTestSupport.cpp ${vn_face_dbdel_live}/support/FakeFacade.cpp
    ${vn_face_dbdel_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_dbdel vn_default_db)
target_include_directories(test_pages_face_dbdel PRIVATE ${vn_face_dbdel_page} ${CMAKE_CURRENT_LIST_DIR}
  ${vn_face_dbdel_live}/page ${vn_face_dbdel_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
