# The device identity read at login in the whole client against two device simulators, under
# Xvfb: two devices that share a P2P identifier raise the clash on the urgent bar.
vn_add_gtest(test_identity_clash_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/IdentityClashClientTest.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement vn_pages_liveview vn_devsim Qt5::Test LABELS devicemanagement
  TIMEOUT 240)
set_target_properties(test_identity_clash_client PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(test_identity_clash_client vn_pages_web)
