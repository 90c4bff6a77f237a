vn_add_benchmark(bench_model_repeat_visitor_search QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/RepeatVisitorSearchBench.cpp
                 LIBS vn_model vn_device vn_devsim)
