# The device facade's local file times over the player's own recordings.
vn_add_gtest(sdkwrapper_local_file_time_tests SOURCES facade/FacadeLocalFileTimeTest.cpp
  LIBS vn_device_facade vn_test_media LABELS client)
