# Arbitrary stored map and object rows opened in the editor and closed again, with the
# process's database worker on a copy of the template database.
vn_add_fuzz_test(pages_emap_restore_fuzz RUNS 300
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/FuzzEmapRestore.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_emap Qt5::Sql Qt5::Test)
target_include_directories(pages_emap_restore_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/model/tree
  ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(pages_emap_restore_fuzz PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(pages_emap_restore_fuzz vn_default_db)
