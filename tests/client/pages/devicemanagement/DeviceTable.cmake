# The device table's painted parts: QR code (read back with zbar), header check box, row painter.
vn_add_gtest(pages_device_table_widget_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceTableWidgetsTest.cpp ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_devicemanagement PkgConfig::ZBAR Qt5::Test LABELS client)
target_include_directories(pages_device_table_widget_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
target_compile_definitions(pages_device_table_widget_tests PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The device list file's reader fed arbitrary files.
vn_add_fuzz_test(pages_device_list_import_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzDeviceListImport.cpp
  LIBS vn_pages_devicemanagement RUNS 3000)
