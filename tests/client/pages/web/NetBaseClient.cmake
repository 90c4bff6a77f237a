# The network base page through our settings page in the whole client against the device
# simulator (Xvfb): three records read into one form, one field saved to the byte.
vn_add_gtest(test_pages_web_net_base_client GL OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetBaseClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPageDriver.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview vn_devsim Qt5::WebKitWidgets Qt5::Test
  LABELS client TIMEOUT 300)
target_include_directories(test_pages_web_net_base_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_net_base_client PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(test_pages_web_net_base_client vn_pages_web)
