# Remote tests, device capture and firmware upgrades through the wrapper, against the
# simulated device over loopback.
vn_add_gtest(sdkwrapper_remote_test_tests SOURCES RemoteTestTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
