vn_add_benchmark(bench_model_file_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSearchBench.cpp QT_MAIN LIBS vn_model)
