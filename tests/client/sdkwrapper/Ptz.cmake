# PTZ and lens commands of the maker's devices against the simulated device, and the
# fuzz entry of their request reader.
vn_add_gtest(sdkwrapper_ptz_tests SOURCES PtzTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 120)
vn_add_fuzz_test(sdkwrapper_fuzz_ptz_request SOURCES FuzzPtzRequestText.cpp LIBS vn_sdkwrapper LABELS client)
