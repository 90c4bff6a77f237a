# The live page: its channel tree and list, the page's construction and operations over the
# real grid and cells with a recording device facade, and the start-up's live-view hooks.
set(vn_page_test_dir ${CMAKE_CURRENT_LIST_DIR}/page)
set(vn_page_test_support
  ${vn_page_test_dir}/PageTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/support/FakeFacade.cpp ${CMAKE_CURRENT_LIST_DIR}/support/LiveTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp)
vn_add_gtest(test_liveview_tree QT
  SOURCES ${vn_page_test_support} ${vn_page_test_dir}/PreviewTreeTest.cpp ${vn_page_test_dir}/PreviewDevListTest.cpp
  LIBS vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
vn_add_gtest(test_liveview_page QT
  SOURCES ${vn_page_test_support} ${vn_page_test_dir}/VNPreviewTest.cpp ${vn_page_test_dir}/LiveHooksTest.cpp
    ${vn_page_test_dir}/PtzPanelTest.cpp ${vn_page_test_dir}/VNPreviewPtzTest.cpp
    ${vn_page_test_dir}/CheckCurrentPasswordTest.cpp ${vn_page_test_dir}/VNPreviewTourTest.cpp
  LIBS vn_client_app vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
foreach(t test_liveview_tree test_liveview_page)
  add_dependencies(${t} vn_default_db)
  target_include_directories(${t} PRIVATE ${vn_page_test_dir} ${CMAKE_CURRENT_LIST_DIR}/support
    ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
endforeach()
# The reader of the channel tree's drag payload fed arbitrary bytes.
vn_add_fuzz_test(test_liveview_tree_drag_fuzz RUNS 20000
  SOURCES ${vn_page_test_dir}/FuzzTreeDragPayload.cpp ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_liveview vn_model Qt5::Test)
target_include_directories(test_liveview_tree_drag_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
