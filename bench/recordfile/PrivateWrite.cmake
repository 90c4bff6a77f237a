vn_add_benchmark(bench_recordfile_private_write SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrivateWriteBench.cpp
  LIBS vn_recordfile)
