# AVI record file: layout, ffprobe/ffmpeg checks, read-back, seeking, power loss and repair.
vn_add_gtest(test_recordfile_avi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AviTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AviLayoutTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AviPlaybackTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AviPowerLossTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FuzzAviReader.cpp
  LIBS vn_recordfile vn_test_media
  LABELS sdk
  TIMEOUT 300)

vn_add_fuzz_test(test_recordfile_avi_fuzz RUNS 20000
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzAviReader.cpp ${CMAKE_CURRENT_LIST_DIR}/AviTestSupport.cpp
  LIBS vn_recordfile vn_test_media)
