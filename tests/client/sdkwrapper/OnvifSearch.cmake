# The ONVIF wrapper's LAN search against simulated discovery targets, in a private network
# namespace (the LAN search's InNetns.sh) so that no multicast leaves the machine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/sdk/net/InNetns.sh)
vn_add_gtest(onvif_wrapper_search_tests
  SOURCES onvif/SearchModifyTest.cpp
  LIBS vn_onvif_wrapper vn_onvifsim LABELS client)
target_include_directories(onvif_wrapper_search_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
unset(CMAKE_CROSSCOMPILING_EMULATOR)
