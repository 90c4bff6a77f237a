# Thumbnails of a day's recordings through the wrapper against the simulated device.
vn_add_gtest(sdkwrapper_thumbnail_tests SOURCES PlaybackThumbnailsTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media LABELS client TIMEOUT 300)
