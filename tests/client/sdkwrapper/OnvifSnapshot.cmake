# The ONVIF device wrapper's snapshot job against the simulated camera and its HTTP
# snapshot endpoint.
vn_add_gtest(onvif_wrapper_snapshot_tests
  SOURCES onvif/DeviceSnapshotTest.cpp
  LIBS vn_onvif_wrapper vn_onvifsim LABELS client)
