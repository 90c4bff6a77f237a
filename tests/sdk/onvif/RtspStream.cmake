# The RTSP preview stream: parsers of what the server sends, depacketisers, frame assembly.
vn_add_gtest(vnonvif_rtsp_parse_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RtspParseTest.cpp LIBS vnonvif_core)
