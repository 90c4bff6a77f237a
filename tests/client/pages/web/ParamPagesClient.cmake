# The parameter pages through our settings page in the whole client against the device
# simulator (Xvfb), opened with the device table's remote settings button. The pages'
# library is loaded by the client's page factory, so the program exports what it needs.
vn_add_gtest(test_pages_web_param_client GL OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParamPagesClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordScheduleClientTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SettingsPageDriver.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview Qt5::WebKitWidgets Qt5::Test
  LABELS client TIMEOUT 300)
target_include_directories(test_pages_web_param_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_param_client PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(test_pages_web_param_client PRIVATE VN_PARAM_SHOTS="${CMAKE_BINARY_DIR}/param-pages-shots")
add_dependencies(test_pages_web_param_client vn_pages_web)
