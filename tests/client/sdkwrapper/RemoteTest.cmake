# Remote tests, pictures taken on the device and firmware upgrades through the wrapper,
# against the simulated device over loopback.
vn_add_gtest(sdkwrapper_remote_test_tests SOURCES RemoteTestTest.cpp CaptureTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_gtest(sdkwrapper_upgrade_tests SOURCES UpgradeTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
