# LAN search and network settings change. Range searches use 127.0.0.x; broadcasts run in a
# private network namespace (InNetns.sh) so that nothing leaves the machine.
vn_add_gtest(vnnet_lan_range_test SOURCES LanRangeTest.cpp LIBS vnnet_core vn_devsim)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/InNetns.sh)
vn_add_gtest(vnnet_lan_broadcast_test SOURCES LanBroadcastTest.cpp LIBS vnnet_core vn_devsim)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
vn_add_fuzz_test(vnnet_fuzz_search_answer SOURCES FuzzSearchAnswer.cpp LIBS vnnet_core)
target_compile_definitions(vnnet_lan_broadcast_test PRIVATE VN_DEVSIM_PROGRAM="$<TARGET_FILE:vn_devsim_program>")
add_dependencies(vnnet_lan_broadcast_test vn_devsim_program)
