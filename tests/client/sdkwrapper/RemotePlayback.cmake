# Remote playback through the wrapper against the simulated device's recordings, and the
# fuzz entry of its time-text reader.
vn_add_gtest(sdkwrapper_remote_playback_tests SOURCES RemotePlaybackTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media LABELS client TIMEOUT 300)
vn_add_fuzz_test(sdkwrapper_fuzz_playback_time SOURCES FuzzPlaybackTime.cpp LIBS vn_sdkwrapper LABELS client)
vn_add_gtest(sdkwrapper_remote_playback_picture_tests GL SOURCES RemotePlaybackPictureTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media Qt5::Widgets LABELS client TIMEOUT 300)
