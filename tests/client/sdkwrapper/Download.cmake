# Downloads through the wrapper of files that a search reported, against the simulated device.
vn_add_gtest(sdkwrapper_download_tests SOURCES DownloadRecordTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media LABELS client TIMEOUT 300)
