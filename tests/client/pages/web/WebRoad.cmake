# The device web pages as the operator opens them, in the whole client against the device
# simulator (Xvfb): from the device table's remote settings button, and from the
# "Remote_Setting" tab of a login straight to the device. The program reads the pages through
# the web engine's own classes; the pages' library is still loaded by the client's page
# factory, so the program exports what the library needs, as the client does.
vn_add_gtest(test_pages_web_road GL OWN_MAIN
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/LiveClientSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WebRoadClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_devicemanagement Qt5::WebKitWidgets Qt5::Network Qt5::Test
  LABELS client TIMEOUT 600)
target_include_directories(test_pages_web_road PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support
  ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
set_target_properties(test_pages_web_road PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(test_pages_web_road PRIVATE VN_WEB_SHOTS="${CMAKE_BINARY_DIR}/web-road-shots")
add_dependencies(test_pages_web_road vn_pages_web)
