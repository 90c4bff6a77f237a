# The page's commands and its parameter file writer against the simulated recorder: exports
# and imports of parameter files, upgrades, remote tests, simple commands, asynchronous JSON
# requests, spreadsheets (read back with openpyxl), file choices and the export check of the
# device's parameter file (offscreen).
vn_add_gtest(test_pages_web_commands QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebWriteFileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WebCommandsSimTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_pages_web vn_devsim vn_test_media Qt5::Test Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(test_pages_web_commands PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper
  ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper/facade ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(test_pages_web_commands vn_default_db)
# The export check of the device's parameter file on arbitrary request texts.
vn_add_fuzz_test(web_export_check_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzExportCheck.cpp
  LIBS vn_pages_web LABELS client RUNS 20000)
