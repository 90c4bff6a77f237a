# The repeat-visitor page over real face request objects whose device answers from the device
# simulator's face analytics in this process. Offscreen widgets.
set(vn_rv_page_face ${CMAKE_SOURCE_DIR}/tests/client/pages/face)
set(vn_rv_page_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_repeatvisitors_page QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page/RepeatVisitorsPageTest.cpp ${vn_rv_page_face}/page/FacePageFixture.cpp
    ${vn_rv_page_live}/page/PageTestSupport.cpp ${vn_rv_page_live}/support/FakeFacade.cpp
    ${vn_rv_page_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_repeatvisitors vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test
  LABELS client TIMEOUT 300)
add_dependencies(test_pages_repeatvisitors_page vn_default_db)
target_include_directories(test_pages_repeatvisitors_page PRIVATE ${vn_rv_page_face}/page ${vn_rv_page_face}
  ${vn_rv_page_live}/page ${vn_rv_page_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree ${CMAKE_SOURCE_DIR}/tests/client/model/repeatvisitors)
