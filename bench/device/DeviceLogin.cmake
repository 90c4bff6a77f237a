vn_add_benchmark(bench_device_login SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceLoginBench.cpp LIBS vn_device vn_devsim)
