vn_add_benchmark(bench_model_face_alarm_road SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaceAlarmRoadBench.cpp LIBS vn_model QT_MAIN)
