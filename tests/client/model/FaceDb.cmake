# The face database models: the page's face list, the target device check list of its dialogs
# and its database device list, with devices made in the test.
vn_add_gtest(facedb_model_tests QT
  SOURCES facedb/FaceDbModelTestSupport.cpp facedb/FaceConfigModelTest.cpp facedb/ApplyToDeviceModelTest.cpp
    facedb/FaceConfigDataBaseModelTest.cpp devlist/DevListTestSupport.cpp
  LIBS vn_model vn_device Qt5::Test LABELS client)
target_include_directories(facedb_model_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist
  ${CMAKE_CURRENT_SOURCE_DIR}/facedb)
