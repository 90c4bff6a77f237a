# The device list model: rows, roles, check states, sorting and loading with devices made in
# the test, and the device-wide logins against simulated devices over loopback.
vn_add_gtest(devlist_model_tests QT
  SOURCES devlist/EquipmentModelTest.cpp devlist/EquipmentSortTest.cpp devlist/DevListTestSupport.cpp
  LIBS vn_model vn_device Qt5::Test LABELS client)
target_include_directories(devlist_model_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist)
vn_add_gtest(devlist_operation_tests QT
  SOURCES devlist/DeviceWideOperationsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_model vn_device vn_devsim Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(devlist_operation_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/devlist
  ${CMAKE_SOURCE_DIR}/tests/client/device/item)
