# The firmware upgrade from the device table in the whole client against the device
# simulator, under Xvfb.
vn_add_gtest(test_firmware_upgrade_client GL OWN_MAIN SOURCES ${CMAKE_CURRENT_LIST_DIR}/FirmwareUpgradeClientTest.cpp
  LIBS vn_live_client_run vn_pages_devicemanagement Qt5::Test LABELS devicemanagement TIMEOUT 240)
