vn_add_benchmark(bench_recordfile_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordFormatBench.cpp
  LIBS vn_recordfile vnplay_core PkgConfig::FFMPEG)
