# Picture sizes from H.264 and H.265 sequence parameter sets.
vn_add_gtest(vnonvif_sps_test SOURCES SpsParserTest.cpp LIBS vnonvif_core vn_test_media LABELS media)
vn_add_fuzz_test(vnonvif_fuzz_sps SOURCES FuzzSps.cpp LIBS vnonvif_core)
