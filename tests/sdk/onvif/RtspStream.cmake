# The RTSP preview stream: parsers of what the server sends, depacketisers, frame assembly.
vn_add_gtest(vnonvif_rtsp_parse_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RtspParseTest.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_depacketizer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DepacketizerTest.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_frame_assembly_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameAssemblyTest.cpp
             LIBS vnonvif_core vn_test_media LABELS media)
vn_add_fuzz_test(vnonvif_fuzz_rtsp_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzRtspInput.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_preview_stream_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreviewStreamTest.cpp
             LIBS vnonvif_core vn_onvifsim vn_rtspsim LABELS media TIMEOUT 300)
vn_add_gtest(vnonvif_preview_restart_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreviewRestartTest.cpp
             LIBS vnonvif_core vn_onvifsim vn_rtspsim LABELS media TIMEOUT 300)
vn_add_gtest(vnonvif_preview_scripted_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreviewScriptedTest.cpp
             LIBS vnonvif_core vn_onvifsim vn_rtspsim vn_test_media LABELS media TIMEOUT 300)
vn_add_gtest(vnonvif_preview_view_test GL SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreviewViewTest.cpp
             LIBS vnonvif_core vnplay_core vn_onvifsim vn_rtspsim vn_test_media Qt5::Widgets TIMEOUT 300)
vn_add_gtest(vnonvif_stream_encoder_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/StreamEncoderQueryTest.cpp
             LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_preview_pacing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreviewPacingTest.cpp
             LIBS vnonvif_core vn_onvifsim vn_rtspsim LABELS media TIMEOUT 300)
