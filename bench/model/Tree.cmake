vn_add_benchmark(bench_model_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/TreeBench.cpp LIBS vn_model)
