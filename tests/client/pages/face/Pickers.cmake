# The device face picker and its channel check list over real face request objects whose
# devices answer from the device simulator's face analytics in this process. Offscreen widgets.
set(vn_face_pickers_dir ${CMAKE_CURRENT_LIST_DIR}/pickers)
set(vn_face_pickers_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_pickers QT
  SOURCES ${vn_face_pickers_dir}/PickerFixture.cpp ${vn_face_pickers_dir}/PickerSnapTest.cpp
    ${vn_face_pickers_dir}/PickerTreeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/page/FacePageFixture.cpp
    ${vn_face_pickers_live}/page/PageTestSupport.cpp ${vn_face_pickers_live}/support/FakeFacade.cpp
    ${vn_face_pickers_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_pickers vn_default_db)
target_include_directories(test_pages_face_pickers PRIVATE ${vn_face_pickers_dir} ${CMAKE_CURRENT_LIST_DIR}/page
  ${vn_face_pickers_live}/page ${vn_face_pickers_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
