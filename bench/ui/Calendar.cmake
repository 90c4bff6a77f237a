vn_add_benchmark(bench_ui_calendar SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalendarFlipBench.cpp LIBS vn_ui_widgets WIDGETS_MAIN)
