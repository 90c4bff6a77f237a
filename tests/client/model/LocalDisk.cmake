# Save paths of local recording and the disk rotation, on measured or injected free space.
vn_add_gtest(model_localdisk_tests QT
  SOURCES localrecord/LocalDiskTestSupport.cpp localrecord/SavePathModelTest.cpp localrecord/DiskRotationTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_localdisk_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
# The start-up repair of cut recordings on the process's index, with real record files, and
# the playback repair's stop.
vn_add_gtest(model_localrecord_repair_tests QT
  SOURCES localrecord/RepairRecFileTest.cpp localrecord/RepairStopTest.cpp localrecord/RecordIndexTestSupport.cpp
          tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model vn_test_media vn_recordfile Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_localrecord_repair_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/localrecord
                           ${CMAKE_CURRENT_SOURCE_DIR}/tables ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_localrecord_repair_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_localrecord_repair_tests vn_default_db)
vn_add_fuzz_test(model_localrecord_repair_times_fuzz SOURCES localrecord/FuzzRepairTimes.cpp LIBS vn_model RUNS 20000)
# The rotation on two real tmpfs volumes in a private mount namespace (skips where refused).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/localrecord/InTmpfs.sh)
vn_add_gtest(model_localdisk_tmpfs_tests QT
  SOURCES localrecord/LocalDiskTestSupport.cpp localrecord/TmpfsRotationTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_localdisk_tmpfs_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
