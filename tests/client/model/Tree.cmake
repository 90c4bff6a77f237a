# The device tree: its nodes, build, model contract, node lifetime and channel states, the
# states against the simulated device over loopback, and the tree build fed arbitrary rows.
set(vn_tree_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/tree)
vn_add_gtest(model_tree_tests QT
  SOURCES ${vn_tree_test_dir}/TreeTestEnvironment.cpp ${vn_tree_test_dir}/TreeTestSupport.cpp
  ${vn_tree_test_dir}/TreeBuildTest.cpp
  ${vn_tree_test_dir}/TreeNodeTest.cpp ${vn_tree_test_dir}/TreeModelContractTest.cpp
  ${vn_tree_test_dir}/TreeLifetimeTest.cpp ${vn_tree_test_dir}/TreeStateTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_compile_definitions(model_tree_tests PRIVATE VN_ENGLISH_TABLE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
vn_add_gtest(model_tree_sim_tests QT
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  ${vn_tree_test_dir}/TreeSimStateTest.cpp
  LIBS vn_device vn_model vn_devsim Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_tree_sim_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/device/item)
vn_add_fuzz_test(model_tree_build_fuzz SOURCES ${vn_tree_test_dir}/FuzzTreeBuild.cpp LIBS vn_model RUNS 3000)
# The load through the process's database worker, on the table tests' template database.
vn_add_gtest(model_tree_db_tests QT
  SOURCES ${vn_tree_test_dir}/TreeTestSupport.cpp ${vn_tree_test_dir}/TreeLoadTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tables/TablesTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tables/WorkerQueries.cpp ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_tree_db_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_tree_db_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_tree_db_tests vn_default_db)
