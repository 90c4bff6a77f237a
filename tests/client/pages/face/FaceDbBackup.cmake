# The face database backup and import dialog over real face request objects whose devices
# answer from the device simulator's face analytics in this process. Offscreen widgets.
set(vn_facedbbak_dir ${CMAKE_CURRENT_LIST_DIR}/facedbbak)
set(vn_facedbbak_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_face_facedb_backup QT
  SOURCES ${vn_facedbbak_dir}/BackupDialogFixture.cpp ${vn_facedbbak_dir}/BackupDialogTest.cpp
    ${vn_facedbbak_dir}/ImportDialogTest.cpp ${CMAKE_CURRENT_LIST_DIR}/page/FacePageFixture.cpp
    ${vn_facedbbak_live}/page/PageTestSupport.cpp ${vn_facedbbak_live}/support/FakeFacade.cpp
    ${vn_facedbbak_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_liveview vn_devsim vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_facedb_backup vn_default_db)
target_include_directories(test_pages_face_facedb_backup PRIVATE ${vn_facedbbak_dir} ${CMAKE_CURRENT_LIST_DIR}/page
  ${vn_facedbbak_live}/page ${vn_facedbbak_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
