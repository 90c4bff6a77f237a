# The LAN search tab against simulated LAN devices and ONVIF cameras, in a private network
# namespace (InNetns.sh) so that no broadcast or multicast leaves the machine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/sdk/net/InNetns.sh)
vn_add_gtest(pages_online_search_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineSearchPageTest.cpp
  LIBS vn_pages_devicemanagement vn_devsim Qt5::Test LABELS client TIMEOUT 300)
target_compile_definitions(pages_online_search_tests PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
unset(CMAKE_CROSSCOMPILING_EMULATOR)
vn_add_fuzz_test(pages_online_result_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzOnlineResult.cpp
  LIBS vn_pages_devicemanagement RUNS 5000 LABELS client)
