# What the settings page lets an operator save, through the page in the whole client against
# the device simulator (Xvfb): read-only keys as text, texts, ports and bit rates refused
# beyond their limits, passwords masked and sent back as read.
vn_add_gtest(test_pages_web_settings_truth_client GL OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsTruthClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPageDriver.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview vn_devsim Qt5::WebKitWidgets Qt5::Test
  LABELS client TIMEOUT 300)
target_include_directories(test_pages_web_settings_truth_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_settings_truth_client PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(test_pages_web_settings_truth_client vn_pages_web)
