# The group page's table, trees and dialogs through their widgets, on the table tests'
# template database.
vn_add_gtest(pages_group_page_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GroupPageTest.cpp ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/model/tables/TablesTestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/client/model/tables/WorkerQueries.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_pages_devicemanagement Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_group_page_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/model/tree
  ${CMAKE_SOURCE_DIR}/tests/client/model/tables ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(pages_group_page_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(pages_group_page_tests vn_default_db)
