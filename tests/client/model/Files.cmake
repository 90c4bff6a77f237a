# Names and folders of the client's own captures and record files, in a temporary home.
vn_add_gtest(model_files_tests QT
  SOURCES files/FileSearchTest.cpp files/FileManagementSearchTest.cpp files/FileNameFitTest.cpp
  LIBS vn_model LABELS client)
target_compile_definitions(model_files_tests PRIVATE VN_ENGLISH_TABLE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
vn_add_fuzz_test(model_files_names_fuzz SOURCES files/FuzzFileNames.cpp LIBS vn_model RUNS 20000)
