vn_add_benchmark(bench_model_tree_ticks SOURCES ${CMAKE_CURRENT_LIST_DIR}/TreeTicksBench.cpp LIBS vn_model QT_MAIN)
