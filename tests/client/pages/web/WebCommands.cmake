# The page's commands and its parameter file writer against the simulated recorder: exports
# and imports of parameter files, upgrades, remote tests, simple commands, asynchronous JSON
# requests, spreadsheets (read back with openpyxl), file choices and the export check of the
# device's parameter file (offscreen).
file(GLOB vn_web_cmd_code ${CMAKE_SOURCE_DIR}/client/pages/web/*.cpp)
vn_add_gtest(test_pages_web_commands QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebWriteFileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WebCommandsSimTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp ${vn_web_cmd_code}
  LIBS vn_ui_mainwindow vn_device vn_model vn_sdkwrapper vn_device_facade vn_devsim vn_test_media
       Qt5::WebKit Qt5::WebKitWidgets Qt5::Network Qt5::Test Qt5::Sql LABELS client TIMEOUT 300)
set_target_properties(test_pages_web_commands PROPERTIES AUTOMOC ON)
target_include_directories(test_pages_web_commands PRIVATE ${CMAKE_SOURCE_DIR}/client/pages/web
  ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper/facade
  ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(test_pages_web_commands vn_default_db)
# The export check of the device's parameter file on arbitrary request texts.
vn_add_fuzz_test(web_export_check_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzExportCheck.cpp ${vn_web_cmd_code}
  LIBS vn_ui_mainwindow vn_device vn_model vn_sdkwrapper vn_device_facade Qt5::WebKit Qt5::WebKitWidgets Qt5::Network
  LABELS client RUNS 20000)
set_target_properties(web_export_check_fuzz PROPERTIES AUTOMOC ON)
target_include_directories(web_export_check_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/client/pages/web)
