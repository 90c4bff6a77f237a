# Remote playback against the simulator's recording store.
vn_add_gtest(vnnet_record_play_test SOURCES RecordPlayTest.cpp LIBS vnnet_core vn_devsim vn_test_media TIMEOUT 300)
# Into a kind-1 player drawing in a widget (OpenGL under Xvfb).
vn_add_gtest(vnnet_record_play_view_test GL SOURCES RecordPlayViewTest.cpp
             LIBS vnnet_core vnplay_core vn_devsim vn_test_media Qt5::Widgets)
