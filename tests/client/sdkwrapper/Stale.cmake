# Stale and never handed out handles of the maker's wrapper, the ONVIF wrapper and the
# parameter worker, against the simulated device, camera and RTSP server.
vn_add_gtest(sdkwrapper_stale_handle_tests QT SOURCES stale/StaleHandleTest.cpp
  LIBS vn_device vn_devsim vn_onvifsim vn_rtspsim vn_test_media LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_stale_handle_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/onvif)
