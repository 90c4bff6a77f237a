# The rule that turns a typed address or P2P ID into a login type.
vn_add_gtest(pages_device_login_type_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceLoginTypeTest.cpp
  LIBS vn_pages_devicemanagement Qt5::Core LABELS client)
vn_add_fuzz_test(pages_device_login_type_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzDeviceLoginType.cpp
  LIBS vn_pages_devicemanagement RUNS 20000)
