# The device capability and status object: capability answers, status and alarm reports,
# JSON alarms, bad input, and the fuzz entries of its two report parsers.
set(vn_devparam_dir ${CMAKE_CURRENT_LIST_DIR})
vn_add_gtest(device_param_capability_tests SOURCES ${vn_devparam_dir}/CapabilityTest.cpp
  LIBS vn_device QT LABELS client)
vn_add_gtest(device_param_report_tests SOURCES ${vn_devparam_dir}/StatusReportTest.cpp
  LIBS vn_device QT LABELS client)
vn_add_gtest(device_param_json_alarm_tests SOURCES ${vn_devparam_dir}/JsonAlarmTest.cpp
  LIBS vn_device Qt5::Test QT LABELS client)
vn_add_gtest(device_param_bad_input_tests SOURCES ${vn_devparam_dir}/BadInputTest.cpp
  LIBS vn_device QT LABELS client)
vn_add_fuzz_test(device_param_fuzz_status_reports SOURCES ${vn_devparam_dir}/FuzzStatusReports.cpp LIBS vn_device LABELS client)
vn_add_fuzz_test(device_param_fuzz_json_reports SOURCES ${vn_devparam_dir}/FuzzJsonReports.cpp LIBS vn_device LABELS client)
