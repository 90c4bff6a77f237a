# The MP4 record file: atom tree and writer layout, codec configuration records, reader and
# probe, the record-file class, files checked with Debian's ffprobe/ffmpeg, a writer killed
# mid-recording with its sidecar and repair, and the reader and builders fed arbitrary bytes.
vn_add_gtest(sdk_recordfile_mp4_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Mp4TestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/Mp4WriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mp4CodecConfigTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mp4ReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mp4RecordFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mp4PowerLossTest.cpp
  LIBS vn_recordfile vn_test_media LABELS sdk TIMEOUT 300)
target_include_directories(sdk_recordfile_mp4_tests PRIVATE ${CMAKE_SOURCE_DIR}/sdk/recordfile/src/mp4)
vn_add_fuzz_test(sdk_recordfile_mp4_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzMp4Reader.cpp
  LIBS vn_recordfile vn_test_media RUNS 20000)
target_include_directories(sdk_recordfile_mp4_reader_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/sdk/recordfile/src/mp4)
vn_add_fuzz_test(sdk_recordfile_mp4_config_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzMp4CodecConfig.cpp
  LIBS vn_recordfile RUNS 20000)
target_include_directories(sdk_recordfile_mp4_config_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/sdk/recordfile/src/mp4)
