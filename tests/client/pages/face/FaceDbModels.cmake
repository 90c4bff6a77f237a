# The delegates of the face database page and its dialogs, in offscreen table views over the
# face database models: check boxes, row buttons and what a click on them asks for.
set(vn_face_dbmodels_dir ${CMAKE_CURRENT_LIST_DIR}/facedbmodels)
set(vn_face_dbmodels_model ${CMAKE_SOURCE_DIR}/tests/client/model)
vn_add_gtest(test_pages_face_dbmodels QT
  SOURCES ${vn_face_dbmodels_dir}/FaceConfigDelegateTest.cpp ${vn_face_dbmodels_dir}/ApplyToDeviceDelegateTest.cpp
    ${vn_face_dbmodels_dir}/FaceConfigDataBaseDelegateTest.cpp ${vn_face_dbmodels_dir}/FaceDbButtonLooksTest.cpp
    ${vn_face_dbmodels_model}/facedb/FaceDbModelTestSupport.cpp ${vn_face_dbmodels_model}/devlist/DevListTestSupport.cpp
  LIBS vn_pages_face vn_test_media Qt5::Test LABELS client)
target_include_directories(test_pages_face_dbmodels PRIVATE ${vn_face_dbmodels_dir} ${CMAKE_CURRENT_LIST_DIR}
  ${vn_face_dbmodels_model}/facedb ${vn_face_dbmodels_model}/devlist)
