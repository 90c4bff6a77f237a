# The face detail dialog, the add-to-group choice and the channel check boxes over real face
# request objects whose devices answer from the device simulator's face analytics in this
# process. Offscreen widgets.
set(vn_face_detail_dir ${CMAKE_CURRENT_LIST_DIR}/detail)
set(vn_face_detail_page ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_face_detail_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_detail QT
  SOURCES ${vn_face_detail_dir}/FaceDetailTest.cpp ${vn_face_detail_page}/FacePageFixture.cpp
    ${vn_face_detail_live}/page/PageTestSupport.cpp ${vn_face_detail_live}/support/FakeFacade.cpp
    ${vn_face_detail_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_detail vn_default_db)
target_include_directories(test_pages_face_detail PRIVATE ${vn_face_detail_page} ${CMAKE_CURRENT_LIST_DIR}
  ${vn_face_detail_live}/page ${vn_face_detail_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
