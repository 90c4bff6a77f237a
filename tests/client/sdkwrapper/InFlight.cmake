# Device calls from worker threads while the test's main thread logs the device out, in
# again, and destroys it; meant for the sanitizer build, where a freed device or connection
# shows at once.
vn_add_gtest(sdkwrapper_inflight_tests SOURCES inflight/InFlightTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_inflight_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# Previews on one thread while another logs their device out and in; also run in the
# ThreadSanitizer build (see the README).
vn_add_gtest(sdkwrapper_logout_race_tests SOURCES inflight/LogoutRaceTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_logout_race_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
