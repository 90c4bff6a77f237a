# The e-map records and tables against the process's database worker on a temporary copy of
# the template database, the e-map model with a device tree of its own, and the start-up
# restore fed arbitrary stored rows.
set(vn_emap_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/emap)
vn_add_gtest(model_emap_tests QT
  SOURCES ${vn_emap_test_dir}/EmapTestSupport.cpp ${vn_emap_test_dir}/EmapTablesTest.cpp
    ${vn_emap_test_dir}/EmapModelTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestSupport.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tables/TablesTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tables/WorkerQueries.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_emap_tests PRIVATE ${vn_emap_test_dir} ${CMAKE_CURRENT_SOURCE_DIR}/tables
  ${CMAKE_CURRENT_SOURCE_DIR}/tree ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_emap_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_emap_tests vn_default_db)
# Arbitrary TEmap and TEmapObject rows (any type in any column, NULLs, NaN, huge ids) through
# the start-up loads, the model's restore and the per-map read.
vn_add_fuzz_test(model_emap_restore_fuzz
  SOURCES ${vn_emap_test_dir}/FuzzEmapRestore.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test RUNS 400)
target_include_directories(model_emap_restore_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tree
  ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_emap_restore_fuzz PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_emap_restore_fuzz vn_default_db)
