# Alarm handling: alarm rows, the distributor and its tick, the live alarm list with the
# channels' linkage over a fake device, and (against the process's database worker) the
# linkage store and the alarm log rows of a tick.
set(vn_alarm_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/alarm)
vn_add_gtest(model_alarm_tests QT
  SOURCES ${vn_alarm_test_dir}/AlarmHome.cpp ${vn_alarm_test_dir}/AlarmTestSupport.cpp
          ${vn_alarm_test_dir}/AlarmRowTest.cpp
          ${vn_alarm_test_dir}/DistributorTest.cpp ${vn_alarm_test_dir}/AlarmListTest.cpp
          ${vn_alarm_test_dir}/UrgentAlarmTest.cpp ${vn_alarm_test_dir}/AlarmPanelTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client)
target_include_directories(model_alarm_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_alarm_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
vn_add_fuzz_test(model_alarm_info_fuzz SOURCES ${vn_alarm_test_dir}/FuzzAlarmInfo.cpp LIBS vn_model RUNS 5000)
vn_add_gtest(model_alarm_db_tests QT
  SOURCES ${vn_alarm_test_dir}/AlarmTestSupport.cpp ${vn_alarm_test_dir}/LinkageStoreTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tables/TablesTestSupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_alarm_db_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_alarm_db_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}"
                           VN_ENGLISH_TABLE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
add_dependencies(model_alarm_db_tests vn_default_db)

# Urgent alarms in the whole client against the device simulator (each test in a process of
# its own, under Xvfb).
vn_add_gtest(test_alarm_urgent_client GL OWN_MAIN
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/LiveClientSupport.cpp
          ${vn_alarm_test_dir}/client/UrgentAlarmClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_devsim Qt5::Test LABELS client TIMEOUT 240)
target_include_directories(test_alarm_urgent_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
