# The live view in the whole client against the device simulator, under Xvfb. Every file in
# client/ adds its tests to the one program; each test runs in a process of its own.
file(GLOB vn_liveview_client_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/client/*.cpp)
vn_add_gtest(test_liveview_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/LiveClientSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/ImageSettingsClient.cpp ${vn_liveview_client_tests}
  LIBS vn_live_client_run vn_pages_liveview Qt5::Test LABELS liveview TIMEOUT 420)
target_include_directories(test_liveview_client PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
