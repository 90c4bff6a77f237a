# Two-way talk and firmware upgrade sessions against the simulated device, the upgrade
# file and answer readers with their fuzz target, and talk from a player's microphone to
# the device and back into the player's sound output.
vn_add_gtest(vnnet_dualtalk_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DualtalkTest.cpp
             LIBS vnnet_core vn_devsim vn_test_media)
vn_add_gtest(vnnet_remote_upgrade_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RemoteUpgradeTest.cpp
             ${CMAKE_CURRENT_LIST_DIR}/FuzzUpgradeReplies.cpp
             LIBS vnnet_core vn_devsim vn_test_media)
vn_add_fuzz_test(vnnet_fuzz_upgrade_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzUpgradeReplies.cpp LIBS vnnet_core)
vn_add_gtest(vnnet_talk_player_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TalkPlayerTest.cpp
             LIBS vnnet_core vnplay_core vn_devsim vn_test_media PkgConfig::SPANDSP)
target_include_directories(vnnet_talk_player_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/play/audio
                           ${CMAKE_SOURCE_DIR}/tests/sdk/play/talk)
