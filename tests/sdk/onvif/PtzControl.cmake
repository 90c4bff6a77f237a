# PTZ, focus, preset and tour commands, page flags and the preset list.
vn_add_gtest(vnonvif_ptz_test SOURCES PtzControlTest.cpp LIBS vnonvif_core vn_onvifsim)
