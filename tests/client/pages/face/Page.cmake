# The face search page over real face request objects whose devices answer from the device
# simulator's face analytics in this process: searches, paging, sorting, the detail pane, the
# wait, the device tabs and their button, the tree delegates, the comparison and its picture
# source dialog. Offscreen widgets.
set(vn_face_page_dir ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_face_page_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_page QT
  SOURCES ${vn_face_page_dir}/FacePageFixture.cpp ${vn_face_page_dir}/FacePageSearchTest.cpp
    ${vn_face_page_dir}/FacePageTabsTest.cpp ${vn_face_page_dir}/FacePageCompareTest.cpp
    ${vn_face_page_dir}/FaceComparisonTest.cpp
    ${vn_face_page_live}/page/PageTestSupport.cpp ${vn_face_page_live}/support/FakeFacade.cpp
    ${vn_face_page_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_page vn_default_db)
target_include_directories(test_pages_face_page PRIVATE ${vn_face_page_dir} ${CMAKE_CURRENT_LIST_DIR} ${vn_face_page_live}/page
  ${vn_face_page_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
