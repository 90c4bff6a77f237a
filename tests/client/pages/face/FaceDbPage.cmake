# The face database page over real face request objects whose devices answer from the device
# simulator's face analytics in this process: the device list, listing and paging, the wait,
# the check boxes, and the dialogs the page opens. Offscreen widgets. The page's service
# models come from the start-up's service locator.
set(vn_facedb_page_dir ${CMAKE_CURRENT_LIST_DIR}/facedbpage)
set(vn_facedb_page_face ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_facedb_page_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
file(GLOB vn_facedb_page_sources CONFIGURE_DEPENDS ${vn_facedb_page_dir}/*.cpp)
vn_add_gtest(test_pages_face_db QT
  SOURCES ${vn_facedb_page_sources} ${vn_facedb_page_face}/FacePageFixture.cpp
    ${vn_facedb_page_live}/page/PageTestSupport.cpp ${vn_facedb_page_live}/support/FakeFacade.cpp
    ${vn_facedb_page_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_db vn_default_db)
target_include_directories(test_pages_face_db PRIVATE ${vn_facedb_page_dir} ${vn_facedb_page_face} ${CMAKE_CURRENT_LIST_DIR}
  ${vn_facedb_page_live}/page ${vn_facedb_page_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
