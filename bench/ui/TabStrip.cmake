vn_add_benchmark(bench_ui_tabstrip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TabStripResizeBench.cpp LIBS vn_ui_mainwindow)
