# Message toasts, the file revealer of their links, and the password cipher that dialog
# contents share with the client core.
vn_add_gtest(vn_ui_toasts_test QT
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastPlacementAndTimeoutTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastFileLinkTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastLookTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastKindOfPagesTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/FileRevealerTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToastTestHome.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DialogBaseCipherTest.cpp
  LIBS vn_ui_widgets Qt5::DBus Qt5::Test)
# The kinds test reads the client's sources.
target_compile_definitions(vn_ui_toasts_test PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The file revealer against a slow file browser on a private session bus (dbus-daemon).
add_executable(vn_fake_file_manager ${CMAKE_CURRENT_SOURCE_DIR}/FakeFileManager.cpp)
set_target_properties(vn_fake_file_manager PROPERTIES AUTOMOC ON)
target_link_libraries(vn_fake_file_manager PRIVATE Qt5::Core Qt5::DBus)
vn_add_gtest(vn_ui_file_revealer_bus_test OWN_MAIN
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FileRevealerBusTest.cpp
  LIBS vn_ui_widgets Qt5::DBus TIMEOUT 60)
target_compile_definitions(vn_ui_file_revealer_bus_test PRIVATE
  VN_FAKE_FILE_MANAGER="$<TARGET_FILE:vn_fake_file_manager>")
add_dependencies(vn_ui_file_revealer_bus_test vn_fake_file_manager)
