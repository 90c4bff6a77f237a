# The start-up merge of a backup folder's settings file and database.
vn_add_gtest(test_core_merge QT
  SOURCES merge/MergeTest.cpp merge/MergeTestSupport.cpp
  LIBS vn_client_core Qt5::Sql LABELS core)
target_include_directories(test_core_merge PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/merge)
target_compile_definitions(test_core_merge PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(test_core_merge vn_default_db)

vn_add_fuzz_test(test_core_fuzz_merge SOURCES merge/FuzzBackupFiles.cpp LIBS vn_client_core Qt5::Sql RUNS 1500)
