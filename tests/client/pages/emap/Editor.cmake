# The map editor with the process's database worker on a copy of the template database and a
# device tree of three channels, offscreen.
set(vn_emap_model_tests ${CMAKE_SOURCE_DIR}/tests/client/model)
vn_add_gtest(test_pages_emap_editor QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor/EmapEditorTest.cpp
          ${vn_emap_model_tests}/tree/TreeTestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_emap Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(test_pages_emap_editor PRIVATE ${vn_emap_model_tests}/tree ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(test_pages_emap_editor PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(test_pages_emap_editor vn_default_db)
