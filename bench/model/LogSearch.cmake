vn_add_benchmark(bench_model_log_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogSearchBench.cpp QT_MAIN LIBS vn_model Qt5::Sql)
target_compile_definitions(bench_model_log_search PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(bench_model_log_search vn_default_db)
