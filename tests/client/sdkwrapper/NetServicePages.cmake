# The RTSP, HTTPS, certificate, FTP, e-mail and SNMP pages against the simulated device, and
# the fuzz of their records and of the certificate files.
vn_add_gtest(sdkwrapper_net_service_pages_tests
  SOURCES params/NetServicePagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_net_service_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_net_service_records SOURCES params/FuzzNetServiceRecords.cpp
  LIBS vn_sdkwrapper LABELS client)
