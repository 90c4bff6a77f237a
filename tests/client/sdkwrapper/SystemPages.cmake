# The system information, disk, user, time, maintenance, serial port and auto-upgrade pages
# against the simulated device, and the fuzz of the user page's records.
vn_add_gtest(sdkwrapper_system_pages_tests
  SOURCES params/SystemInfoPagesTest.cpp params/UserPageTest.cpp params/TimePagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_system_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_user_page_records SOURCES params/FuzzSysParamUSerRecords.cpp LIBS vn_sdkwrapper LABELS client)
