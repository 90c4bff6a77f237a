# The platform access and cloud storage pages against the simulated device, and the fuzz of
# their records.
vn_add_gtest(sdkwrapper_platform_pages_tests
  SOURCES params/PlatformPagesTest.cpp params/CloudPagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_platform_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_platform_page_records SOURCES params/FuzzPlatformPageRecords.cpp LIBS vn_sdkwrapper LABELS client)
