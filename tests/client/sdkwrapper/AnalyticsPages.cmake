# The face detection, analytics rule and analytics tuning pages against the simulated device,
# and the fuzz of their records.
vn_add_gtest(sdkwrapper_analytics_pages_tests
  SOURCES params/alarm/AnalyticsRulePagesTest.cpp params/alarm/AnalyticsTuningPagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_analytics_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_analytics_rule_records SOURCES params/alarm/FuzzAnalyticsRuleRecords.cpp LIBS vn_sdkwrapper LABELS client)
vn_add_fuzz_test(sdkwrapper_fuzz_analytics_tuning_records SOURCES params/alarm/FuzzAnalyticsTuningRecords.cpp LIBS vn_sdkwrapper LABELS client)
