# Pages built as shared libraries (the device web pages) are loaded from beside the executable,
# or, in a build tree, from its bin folder where they are built.
target_compile_definitions(vn_ui_mainwindow PRIVATE VN_PAGE_LIBRARY_DIR="${CMAKE_BINARY_DIR}/bin")
