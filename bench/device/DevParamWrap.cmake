vn_add_benchmark(bench_device_status_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/StatusReportBench.cpp LIBS vn_device)
