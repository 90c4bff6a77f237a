# Channel names between the device and the client's tree, both ways, in the whole client
# against the device simulator, under Xvfb.
vn_add_gtest(test_channel_name_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelNameClientTest.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement Qt5::Sql Qt5::Test LABELS devicemanagement TIMEOUT 240)
