# The local playback session of the wrapper over record files written at test time: seek
# texts, the start's refusals and the wrapper's stop, without a view.
vn_add_gtest(sdkwrapper_local_playback_tests SOURCES LocalPlaybackTest.cpp
  LIBS vn_sdkwrapper vn_recordfile vn_test_media LABELS client TIMEOUT 300)
# The same drawn into video widgets, through the vendor dispatch and the device facade.
vn_add_gtest(sdkwrapper_local_playback_picture_tests GL SOURCES LocalPlaybackPictureTest.cpp
  LIBS vn_device_facade vn_recordfile vn_test_media Qt5::Widgets LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_local_playback_picture_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/facade)
