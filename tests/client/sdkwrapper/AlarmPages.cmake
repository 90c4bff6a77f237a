# The pieces the alarm and event pages share, the motion, PIR and deterrence light pages
# against the simulated device, and the fuzz of their records.
vn_add_gtest(sdkwrapper_alarm_kit_tests
  SOURCES params/alarm/AlarmKitTest.cpp
  LIBS vn_sdkwrapper LABELS client)
vn_add_gtest(sdkwrapper_alarm_detector_pages_tests
  SOURCES params/alarm/DetectorPagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_alarm_detector_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_alarm_detector_records SOURCES params/alarm/FuzzAlarmDetectorRecords.cpp
  LIBS vn_sdkwrapper LABELS client)
