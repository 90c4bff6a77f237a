# The device's own operations on our settings page in the whole client against the device
# simulator (Xvfb): a remote test from its page's button, the parameter file exported and
# imported back from the maintenance page through the client's file dialogs.
vn_add_gtest(test_pages_web_device_tools_client GL OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceToolsClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPageDriver.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview vn_devsim Qt5::WebKitWidgets Qt5::Test
  LABELS client TIMEOUT 300)
target_include_directories(test_pages_web_device_tools_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_device_tools_client PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(test_pages_web_device_tools_client PRIVATE VN_TOOLS_SHOTS="${CMAKE_BINARY_DIR}/device-tools-shots")
add_dependencies(test_pages_web_device_tools_client vn_pages_web)
