vn_add_gtest(ui_widgets_strings_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StringTableReadTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/StringLookupTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/StringTableHarness.cpp
  LIBS vn_ui_widgets)
vn_add_fuzz_test(ui_widgets_string_table_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StringTableFuzz.cpp ${CMAKE_CURRENT_SOURCE_DIR}/StringTableHarness.cpp
  LIBS vn_ui_widgets)
target_include_directories(ui_widgets_string_table_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
vn_add_gtest(ui_widgets_english_strings_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/EnglishStringTableTest.cpp
  LIBS vn_ui_widgets)
# The client's sources are read to find every string id the code asks for.
target_compile_definitions(ui_widgets_english_strings_test PRIVATE VN_CLIENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}/client")
