# WS-Discovery search. The ProbeMatch reader runs anywhere; the multicast searches run in a
# private network namespace (the LAN search's InNetns.sh) so that nothing leaves the machine.
vn_add_gtest(vnonvif_probe_match_test SOURCES ProbeMatchRecordTest.cpp FuzzProbeMatches.cpp LIBS vnonvif_core)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/sdk/net/InNetns.sh)
vn_add_gtest(vnonvif_discovery_test SOURCES DiscoveryTest.cpp LIBS vnonvif_core vn_onvifsim)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
vn_add_fuzz_test(vnonvif_fuzz_probe_matches SOURCES FuzzProbeMatches.cpp LIBS vnonvif_core)
