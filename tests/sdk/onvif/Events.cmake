# Camera events: pull points, push subscriptions and their listener, and the readers of
# what cameras send.
vn_add_gtest(vnonvif_event_pull_test SOURCES EventPullTest.cpp LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_event_push_test SOURCES EventPushTest.cpp LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_event_input_test SOURCES EventInputTest.cpp LIBS vnonvif_core vn_onvifsim)
vn_add_fuzz_test(vnonvif_fuzz_listen_alaram SOURCES FuzzListenAlaram.cpp LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_time_filled SOURCES FuzzTimeFilled.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_notify_listener_test SOURCES NotifyListenerTest.cpp LIBS vnonvif_core vn_onvifsim)
