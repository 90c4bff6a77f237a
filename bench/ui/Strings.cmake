vn_add_benchmark(bench_ui_strings SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StringLookupBench.cpp LIBS vn_ui_widgets)
