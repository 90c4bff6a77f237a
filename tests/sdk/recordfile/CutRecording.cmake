# Recordings in every format whose writer was killed (while recording, or in the middle of an
# MP4 close), opened by our reader and then checked with Debian's ffprobe/ffmpeg.
vn_add_gtest(sdk_recordfile_cut_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CutRecordingTest.cpp
  LIBS vn_recordfile vn_test_media LABELS sdk TIMEOUT 300)
target_include_directories(sdk_recordfile_cut_tests PRIVATE ${CMAKE_SOURCE_DIR}/sdk/recordfile/src/mp4)
