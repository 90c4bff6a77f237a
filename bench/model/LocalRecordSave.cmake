vn_add_benchmark(bench_model_localrecord_save SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalRecordSaveBench.cpp
                 LIBS vn_model Qt5::Sql Qt5::Widgets)
target_compile_definitions(bench_model_localrecord_save PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(bench_model_localrecord_save vn_default_db)
