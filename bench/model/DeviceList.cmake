vn_add_benchmark(bench_model_devicelist SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceListBench.cpp LIBS vn_model Qt5::Sql)
target_compile_definitions(bench_model_devicelist PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(bench_model_devicelist vn_default_db)
