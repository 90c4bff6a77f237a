# Save paths of local recording and the disk rotation, on measured or injected free space.
vn_add_gtest(model_localdisk_tests QT
  SOURCES localrecord/LocalDiskTestSupport.cpp localrecord/SavePathModelTest.cpp localrecord/DiskRotationTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_localdisk_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
