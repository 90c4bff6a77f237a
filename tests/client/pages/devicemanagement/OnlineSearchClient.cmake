# The LAN search tab in the whole client, in a private network namespace (InNetns.sh):
# simulated LAN devices, the device simulator and an ONVIF camera with its discovery target,
# all on loopback. Needs an X display with OpenGL (Xvfb).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/sdk/net/InNetns.sh)
vn_add_gtest(test_online_search_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineSearchClientTest.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement Qt5::Sql Qt5::Test LABELS devicemanagement TIMEOUT 240)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
