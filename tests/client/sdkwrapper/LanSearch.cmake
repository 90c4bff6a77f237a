# The wrapper's LAN search and network change against simulated LAN devices, in a private
# network namespace (InNetns.sh) so that no broadcast leaves the machine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/sdk/net/InNetns.sh)
vn_add_gtest(sdkwrapper_lan_search_tests
  SOURCES lan/SearchDeviceTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_lan_search_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
unset(CMAKE_CROSSCOMPILING_EMULATOR)
