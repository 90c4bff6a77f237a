vn_add_benchmark(bench_model_views WIDGETS_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewsBench.cpp LIBS vn_model Qt5::Sql)
target_compile_definitions(bench_model_views PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(bench_model_views vn_default_db)
