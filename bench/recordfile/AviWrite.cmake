vn_add_benchmark(bench_recordfile_avi SOURCES ${CMAKE_CURRENT_LIST_DIR}/AviBench.cpp
  LIBS vn_recordfile PkgConfig::FFMPEG)
