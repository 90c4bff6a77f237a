# The add and modify dialog and the map list on offscreen widgets, with the process's database
# worker on a temporary copy of the template database (pictures in its folder's "E-Map").
set(vn_emap_model_tests ${CMAKE_SOURCE_DIR}/tests/client/model)
vn_add_gtest(test_pages_emap QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EmapPageTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/AddEmapDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DragPayloadTest.cpp
    ${vn_emap_model_tests}/emap/EmapTestSupport.cpp ${vn_emap_model_tests}/tree/TreeTestSupport.cpp
    ${vn_emap_model_tests}/tables/TablesTestSupport.cpp ${vn_emap_model_tests}/tables/WorkerQueries.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_emap Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_emap PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${vn_emap_model_tests}/emap
  ${vn_emap_model_tests}/tables ${vn_emap_model_tests}/tree ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(test_pages_emap PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(test_pages_emap vn_default_db)
# The channel drag payload reader under arbitrary bytes.
vn_add_fuzz_test(pages_emap_drag_payload_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzDragPayload.cpp
  LIBS vn_pages_emap RUNS 20000)
