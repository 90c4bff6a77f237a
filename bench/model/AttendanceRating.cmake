vn_add_benchmark(bench_model_attendance_rating QT_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/AttendanceRatingBench.cpp
                 LIBS vn_model)
