# Remote playback against the simulator's recording store.
vn_add_gtest(vnnet_record_play_test SOURCES RecordPlayTest.cpp LIBS vnnet_core vn_devsim vn_test_media TIMEOUT 300)
