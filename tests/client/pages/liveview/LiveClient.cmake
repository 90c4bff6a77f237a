# The live view in the whole client against the device simulator, under Xvfb.
vn_add_gtest(test_liveview_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview Qt5::Test LABELS liveview TIMEOUT 240)
