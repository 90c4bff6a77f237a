vn_add_benchmark(bench_model_face_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaceSearchBench.cpp
                 LIBS vn_model vn_device vn_devsim)
