# The network base page (base, IPv6 and RTSP records in one) against the simulated device,
# and the fuzz of its merge and split of the three records.
vn_add_gtest(sdkwrapper_net_base_page_tests
  SOURCES params/NetBasePageTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_net_base_page_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_net_base_records SOURCES params/FuzzNetBaseRecords.cpp LIBS vn_sdkwrapper LABELS client)
