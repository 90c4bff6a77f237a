vn_add_benchmark(bench_ui_startupwait SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupWaitBench.cpp LIBS vn_ui_mainwindow)
