# The face database backup and import jobs without widgets: the chunk requests and what each
# reply does to the local file, bad replies and bad files, and a fuzz case of each job under
# random reply sequences (repeats, reorderings, failures, pauses).
set(vn_facedb_transfer_dir ${CMAKE_CURRENT_SOURCE_DIR}/facedbtransfer)
vn_add_gtest(model_facedb_transfer_tests
  SOURCES ${vn_facedb_transfer_dir}/BackupJobTest.cpp ${vn_facedb_transfer_dir}/ImportJobTest.cpp
  LIBS vn_model LABELS client)
target_include_directories(model_facedb_transfer_tests PRIVATE ${vn_facedb_transfer_dir})
vn_add_fuzz_test(model_facedb_backup_fuzz SOURCES ${vn_facedb_transfer_dir}/FuzzBackupJob.cpp LIBS vn_model RUNS 3000)
vn_add_fuzz_test(model_facedb_import_fuzz SOURCES ${vn_facedb_transfer_dir}/FuzzImportJob.cpp LIBS vn_model RUNS 3000)
