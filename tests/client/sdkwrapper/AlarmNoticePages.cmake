# The intelligent schedule and display flag pages, the push and HTTP notification pages and
# the sensor, sound and lens alarm pages against the simulated device, and the fuzz of their
# records.
vn_add_gtest(sdkwrapper_alarm_notice_pages_tests
  SOURCES params/IntelligentPlanPagesTest.cpp params/NotifyPagesTest.cpp params/SensorAlarmPagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_alarm_notice_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_alarm_notice_records SOURCES params/FuzzAlarmNoticeRecords.cpp LIBS vn_sdkwrapper
  LABELS client)
