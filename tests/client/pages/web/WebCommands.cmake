# The page's commands and its parameter file writer against the simulated recorder: exports
# and imports of parameter files, upgrades, remote tests, simple commands, asynchronous JSON
# requests, spreadsheets (read back with openpyxl) and the export check of the device's
# parameter file (offscreen).
vn_add_gtest(test_pages_web_commands QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebWriteFileTest.cpp ${CMAKE_SOURCE_DIR}/client/pages/web/webWriteFile.cpp
  LIBS vn_ui_mainwindow vn_device vn_model vn_sdkwrapper vn_device_facade vn_devsim vn_test_media Qt5::Test LABELS client TIMEOUT 300)
set_target_properties(test_pages_web_commands PROPERTIES AUTOMOC ON)
target_include_directories(test_pages_web_commands PRIVATE ${CMAKE_SOURCE_DIR}/client/pages/web ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper
                           ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper/facade)
