# The device list model: rows, roles, check states, sorting and loading with devices made in
# the test, and the device-wide logins against simulated devices over loopback.
vn_add_gtest(devlist_model_tests QT
  SOURCES devlist/EquipmentModelTest.cpp devlist/EquipmentSortTest.cpp devlist/DeviceNamesTest.cpp devlist/DevListTestSupport.cpp
  LIBS vn_model vn_device Qt5::Test LABELS client)
target_include_directories(devlist_model_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist)
vn_add_gtest(devlist_operation_tests QT
  SOURCES devlist/DeviceWideOperationsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_model vn_device vn_devsim Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(devlist_operation_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist
  ${CMAKE_SOURCE_DIR}/tests/client/device/item)
vn_add_gtest(devlist_load_tests QT
  SOURCES devlist/EquipmentLoadTest.cpp devlist/DevListTestSupport.cpp tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(devlist_load_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(devlist_load_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(devlist_load_tests vn_default_db)
vn_add_fuzz_test(devlist_names_fuzz SOURCES devlist/FuzzDeviceNames.cpp LIBS vn_model RUNS 5000)
# Adding, modifying and deleting devices against the simulated device, the simulated ONVIF
# camera and the database worker.
vn_add_gtest(devlist_editing_tests QT
  SOURCES devlist/DeviceEditingTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp tables/WorkerQueries.cpp
  LIBS vn_model vn_device vn_devsim vn_onvifsim Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(devlist_editing_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist
  ${CMAKE_CURRENT_SOURCE_DIR}/tables ${CMAKE_SOURCE_DIR}/tests/client/device/item)
