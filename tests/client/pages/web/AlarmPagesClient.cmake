# The motion detection page through our settings page in the whole client against the device
# simulator (Xvfb): one switch saved to the byte, a refused read that shows no form.
vn_add_gtest(test_pages_web_alarm_client GL OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AlarmPagesClientTest.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview vn_devsim Qt5::WebKitWidgets Qt5::Test
  LABELS client TIMEOUT 300)
target_include_directories(test_pages_web_alarm_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_alarm_client PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(test_pages_web_alarm_client vn_pages_web)
