# Synchronised playback of remote playbacks through the wrapper against the simulated device.
vn_add_gtest(sdkwrapper_sync_playback_tests SOURCES SyncPlaybackTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media LABELS client TIMEOUT 300)
