# The live page's panel of saved views and its name dialog, on the real view tables.
set(vn_viewtree_test_dir ${CMAKE_CURRENT_LIST_DIR}/viewtree)
vn_add_gtest(test_liveview_viewtree QT
  SOURCES ${vn_viewtree_test_dir}/PreviewTreeListTest.cpp ${vn_viewtree_test_dir}/VNChangeGroupNameTest.cpp
    ${vn_viewtree_test_dir}/ViewTreeTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tables/WorkerQueries.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/layouts/ViewTreeText.cpp
  LIBS vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
add_dependencies(test_liveview_viewtree vn_default_db)
target_include_directories(test_liveview_viewtree PRIVATE ${vn_viewtree_test_dir} ${CMAKE_CURRENT_LIST_DIR}/support
  ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tables
  ${CMAKE_SOURCE_DIR}/tests/client/model/layouts)
