# The DNS and address filter pages and the VPN, 802.1X, switch and Wi-Fi pages against the
# simulated device, and the fuzz of the address filter pages' list conversions.
vn_add_gtest(sdkwrapper_network_filter_pages_tests
  SOURCES params/FilterPagesTest.cpp params/AccessPagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_network_filter_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_filter_page_records SOURCES params/FuzzFilterPageRecords.cpp LIBS vn_sdkwrapper LABELS client)
