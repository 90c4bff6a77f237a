# The file revealer's session-bus call is a module of its own (libvn_file_browser_bus.so, in the
# build's bin folder beside the client), loaded the first time a file is revealed: only it links
# QtDBus, so a start loads neither the bus library nor the libraries that come with it. It is
# looked for beside the program first, then in the build's bin folder.
add_library(vn_file_browser_bus MODULE ${CMAKE_CURRENT_SOURCE_DIR}/filebrowserbus/FileBrowserBus.cpp)
set_target_properties(vn_file_browser_bus PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(vn_file_browser_bus PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/filebrowserbus)
target_link_libraries(vn_file_browser_bus PRIVATE Qt5::DBus Qt5::Core)
target_include_directories(vn_ui_widgets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/filebrowserbus)
target_link_libraries(vn_ui_widgets PRIVATE vn_platform_module)
target_compile_definitions(vn_ui_widgets PRIVATE VN_FILE_BROWSER_BUS_DIR="${CMAKE_BINARY_DIR}/bin")
# Whatever uses the kit finds the module built.
add_dependencies(vn_ui_widgets vn_file_browser_bus)
