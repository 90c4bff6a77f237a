# The face picture strip in its three uses, its picture tile, and the snapshot picker, over real
# face request objects whose device answers from the device simulator's face analytics in this
# process; the operator answers their question boxes, file choosers and pickers. Offscreen.
set(vn_face_strip_dir ${CMAKE_CURRENT_LIST_DIR}/strip)
set(vn_face_strip_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_strip QT
  SOURCES ${vn_face_strip_dir}/StripFixture.cpp ${vn_face_strip_dir}/PicSelWidgetTest.cpp
    ${vn_face_strip_dir}/ExtraPicturesTest.cpp ${vn_face_strip_dir}/SnapshotPickerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page/FacePageFixture.cpp
    ${vn_face_strip_live}/page/PageTestSupport.cpp ${vn_face_strip_live}/support/FakeFacade.cpp
    ${vn_face_strip_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_strip vn_default_db)
target_include_directories(test_pages_face_strip PRIVATE ${vn_face_strip_dir} ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/page ${vn_face_strip_live}/page ${vn_face_strip_live}/support
  ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree
  ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
