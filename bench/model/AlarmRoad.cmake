vn_add_benchmark(bench_model_alarm_road SOURCES ${CMAKE_CURRENT_LIST_DIR}/AlarmRoadBench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/AlarmBenchDevice.cpp
                 LIBS vn_model Qt5::Sql WIDGETS_MAIN)
target_compile_definitions(bench_model_alarm_road PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(bench_model_alarm_road vn_default_db)
