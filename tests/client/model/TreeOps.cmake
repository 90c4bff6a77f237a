# The tree's operations for the schedule, playback and face pages: local-record strategies
# against the process's database worker (the rights of an ordinary user), the per-device
# check rules, the face-device tree and a fuzz of the per-device and schedule ticks.
set(vn_treeops_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/treeops)
vn_add_gtest(model_treeops_tests QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/checks/CheckTestSupport.cpp
          ${vn_treeops_test_dir}/TreeOpsSupport.cpp ${vn_treeops_test_dir}/StrategyTreeTest.cpp
          ${vn_treeops_test_dir}/DeviceChecksTest.cpp
          ${vn_treeops_test_dir}/FaceTreeTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tables/TablesTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_treeops_tests PRIVATE ${vn_treeops_test_dir} ${CMAKE_CURRENT_SOURCE_DIR}/tree
                           ${CMAKE_CURRENT_SOURCE_DIR}/checks ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_treeops_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_treeops_tests vn_default_db)
vn_add_fuzz_test(model_tree_ticks_fuzz SOURCES ${vn_treeops_test_dir}/FuzzDeviceTicks.cpp LIBS vn_model Qt5::Test RUNS 5000)
