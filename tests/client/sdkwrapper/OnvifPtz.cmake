# The ONVIF device wrapper's PTZ job against the simulated camera's PTZ head.
vn_add_gtest(onvif_wrapper_ptz_tests
  SOURCES onvif/PtzControlTest.cpp
  LIBS vn_onvif_wrapper vn_onvifsim LABELS client)
vn_add_fuzz_test(onvif_wrapper_fuzz_ptz_request SOURCES onvif/FuzzPtzRequest.cpp LIBS vn_onvif_wrapper)
