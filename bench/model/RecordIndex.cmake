vn_add_benchmark(bench_model_record_index SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordIndexBench.cpp QT_MAIN LIBS vn_model Qt5::Sql)
