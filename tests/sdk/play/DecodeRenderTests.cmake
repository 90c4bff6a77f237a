# Decoders, renderers and the video view.
vn_add_gtest(sdk_play_decoder_tests SOURCES DecoderTest.cpp ExtraDataTest.cpp LIBS vnplay_core vn_test_media)
vn_add_gtest(sdk_play_render_tests SOURCES RenderTest.cpp PngReaderTest.cpp SnapshotTest.cpp
  LIBS vnplay_core Qt5::Gui)
vn_add_gtest(sdk_play_video_view_tests SOURCES VideoViewTest.cpp LIBS vnplay_core Qt5::Widgets GL)
vn_add_fuzz_test(sdk_play_decode_wrapper_fuzz SOURCES DecodeWrapperFuzz.cpp LIBS vnplay_core vn_test_media)
