vn_add_benchmark(bench_model_users SOURCES ${CMAKE_CURRENT_LIST_DIR}/UsersBench.cpp LIBS vn_model Qt5::Sql)
target_compile_definitions(bench_model_users PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(bench_model_users vn_default_db)
