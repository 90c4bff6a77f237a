vn_add_benchmark(bench_model_alarm_panel_filter SOURCES ${CMAKE_CURRENT_LIST_DIR}/AlarmPanelFilterBench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/AlarmBenchDevice.cpp
                 LIBS vn_model WIDGETS_MAIN)
