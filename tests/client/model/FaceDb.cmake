# The face database models: the page's face list, the target device check list of its dialogs
# and its database device list, with devices made in the test.
vn_add_gtest(facedb_model_tests QT
  SOURCES facedb/FaceDbModelTestSupport.cpp facedb/FaceConfigModelTest.cpp facedb/ApplyToDeviceModelTest.cpp
    facedb/FaceConfigDataBaseModelTest.cpp devlist/DevListTestSupport.cpp
  LIBS vn_model vn_device Qt5::Test LABELS client)
target_include_directories(facedb_model_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist
  ${CMAKE_CURRENT_SOURCE_DIR}/facedb)
# The face list under random replies (counts against arrays of any length and entry types),
# check writes, header clicks and emptying.
vn_add_fuzz_test(facedb_face_list_fuzz SOURCES facedb/FuzzFaceListReplies.cpp LIBS vn_model RUNS 5000)
target_include_directories(facedb_face_list_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/face)
