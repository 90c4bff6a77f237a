# Record downloads against the simulator's recording store: by file, by time and the older
# request forms; the target files, split names and resume record on their own.
vn_add_gtest(vnnet_download_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DownloadRecordTest.cpp
             ${CMAKE_CURRENT_LIST_DIR}/DevDownloadRecordTest.cpp
             LIBS vnnet_core vn_devsim vn_test_media TIMEOUT 300)
target_compile_definitions(vnnet_download_test PRIVATE VN_FFPROBE="ffprobe")
vn_add_gtest(vnnet_download_parts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DownloadPartsTest.cpp
             LIBS vnnet_core vn_test_media)
vn_add_fuzz_test(vnnet_fuzz_download_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzDownloadStream.cpp
                 LIBS vnnet_core RUNS 4000)
