vn_add_benchmark(bench_recordfile_mp4 SOURCES ${CMAKE_CURRENT_LIST_DIR}/Mp4Bench.cpp
  LIBS vn_recordfile PkgConfig::FFMPEG)
