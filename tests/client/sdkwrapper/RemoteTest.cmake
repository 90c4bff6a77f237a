# Remote tests, pictures taken on the device and firmware upgrades through the wrapper,
# against the simulated device over loopback.
vn_add_gtest(sdkwrapper_remote_test_tests SOURCES RemoteTestTest.cpp CaptureTest.cpp AsyncJsonTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_gtest(sdkwrapper_remote_test_request_tests SOURCES RemoteTestRequestTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client)
vn_add_gtest(sdkwrapper_remote_upgrade_tests SOURCES RemoteUpgradeTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_gtest(sdkwrapper_upgrade_tests SOURCES UpgradeTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_gtest(sdkwrapper_facade_upgrade_tests QT SOURCES facade/FacadeUpgradeTest.cpp
  LIBS vn_device_facade vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_facade_upgrade_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/facade)
vn_add_fuzz_test(sdkwrapper_fuzz_remote_test_answer SOURCES FuzzRemoteTestAnswer.cpp LIBS vn_sdkwrapper LABELS client)
vn_add_fuzz_test(sdkwrapper_fuzz_upgrade_channels SOURCES FuzzUpgradeChannels.cpp LIBS vn_sdkwrapper LABELS client)
