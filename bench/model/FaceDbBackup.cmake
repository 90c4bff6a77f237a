# A 20 MB face database backup through the backup dialog, from the simulated device over its
# face session, against Base64-decoding and writing the same chunks on one thread.
vn_add_benchmark(bench_face_db_backup SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaceDbBackupBench.cpp
                 LIBS vn_pages_face vn_client_startup vn_model vn_device vn_devsim)
