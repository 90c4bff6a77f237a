# The ONVIF device wrapper: its connection, sessions and entry functions with the SDK's
# start replaced, and whole logins against the simulated camera over loopback.
vn_add_gtest(onvif_wrapper_unit_tests
  SOURCES onvif/ConnectionStatusTest.cpp onvif/MotionAlarmTest.cpp onvif/SessionMapTest.cpp
  LIBS vn_onvif_wrapper vn_onvifsim LABELS client)
vn_add_gtest(onvif_wrapper_login_tests
  SOURCES onvif/LoginTest.cpp onvif/TeardownTest.cpp
  LIBS vn_onvif_wrapper vn_onvifsim LABELS client TIMEOUT 300)
vn_add_gtest(onvif_wrapper_playback_tests SOURCES onvif/PlaybackRefusalTest.cpp
  LIBS vn_vendor_dispatch vn_onvifsim LABELS client TIMEOUT 300)
