# Alarm and status reports as JSON through the wrapper, against the simulated device, and
# the translations under fuzzing.
vn_add_gtest(sdkwrapper_alarm_report_tests SOURCES AlarmReportJsonTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_fuzz_test(sdkwrapper_fuzz_alarm_report SOURCES FuzzAlarmReport.cpp LIBS vn_sdkwrapper LABELS client)
# Alarm pictures of both vendors through the dispatch, read back as images.
vn_add_gtest(sdkwrapper_alarm_picture_tests QT SOURCES AlarmPictureTest.cpp
  LIBS vn_vendor_dispatch vn_devsim vn_onvifsim Qt5::Gui LABELS client TIMEOUT 300)
