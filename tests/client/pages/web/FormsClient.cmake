# The settings forms in words through our settings page in the whole client against the device
# simulator (Xvfb): labels, groups and tabs of every page it reads, the pages read with Read,
# and the request box behind "Advanced".
vn_add_gtest(test_pages_web_forms_client GL OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormsClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPageDriver.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview vn_devsim Qt5::WebKitWidgets Qt5::Test
  LABELS client TIMEOUT 600)
target_include_directories(test_pages_web_forms_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_forms_client PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(test_pages_web_forms_client PRIVATE VN_FORMS_SHOTS="${CMAKE_BINARY_DIR}/forms-shots")
add_dependencies(test_pages_web_forms_client vn_pages_web)
