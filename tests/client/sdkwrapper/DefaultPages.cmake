# Every registered settings page against the simulated device's out-of-the-box records.
vn_add_gtest(sdkwrapper_default_pages_tests
  SOURCES params/DefaultPagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_default_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
