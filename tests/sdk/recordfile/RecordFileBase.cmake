# The record-file base and the private format: layout, writer rules, reader of closed and
# unclosed files, passwords, seeking, a writer killed mid-recording, and the reader fed
# arbitrary bytes.
vn_add_gtest(sdk_recordfile_private_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PrivateTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/BaseRecordFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrivateRecordFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrivateRecordFileReadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrivatePowerLossTest.cpp
  LIBS vn_recordfile vn_test_media LABELS sdk TIMEOUT 300)
vn_add_fuzz_test(sdk_recordfile_private_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPrivateRecordFile.cpp
  LIBS vn_recordfile RUNS 20000)
