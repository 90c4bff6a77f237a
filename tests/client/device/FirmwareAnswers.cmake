# The firmware check's answers from the device, fed arbitrary text.
vn_add_fuzz_test(device_fuzz_firmware_answers SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzFirmwareAnswers.cpp
  LIBS vn_device RUNS 20000 LABELS client)
# The answers to the mobile-device query and set, fed arbitrary text.
vn_add_fuzz_test(device_fuzz_mobile_answers SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzMobileAnswers.cpp
  LIBS vn_device RUNS 20000 LABELS client)
