# The e-map page in the whole client against the simulated device, under Xvfb. Each test runs
# in a process of its own.
set(vn_emap_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
file(GLOB vn_emap_client_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/client/*.cpp)
vn_add_gtest(test_emap_client GL OWN_MAIN
  SOURCES ${vn_emap_live_support}/LiveClientSupport.cpp ${vn_emap_client_sources}
  LIBS vn_live_client_run vn_pages_liveview vn_pages_face vn_pages_emap Qt5::Test
  LABELS liveview TIMEOUT 300)
target_include_directories(test_emap_client PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${vn_emap_live_support}
  ${CMAKE_SOURCE_DIR}/tests/client/pages/face/client)
