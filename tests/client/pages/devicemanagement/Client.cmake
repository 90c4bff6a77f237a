# The device management window in the whole client against the device and ONVIF camera
# simulators, under Xvfb.
vn_add_gtest(test_devicemanagement_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceManagementClientTest.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview Qt5::Sql Qt5::Test LABELS devicemanagement
  TIMEOUT 240)
target_include_directories(test_devicemanagement_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/ui/widgets)
# The client's remote settings open the device web page from its library, loaded on demand:
# the program exports what the library needs, as the client does.
set_target_properties(test_devicemanagement_client PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(test_devicemanagement_client vn_pages_web)
