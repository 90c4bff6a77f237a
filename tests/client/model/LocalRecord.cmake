# Local recording: the worker thread wrapper, week plans, the record engine over a fake device,
# and the strategy and schedule tables through the process's database worker.
set(vn_lrec_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/localrecord)
vn_add_gtest(model_localrecord_tests QT
  SOURCES ${vn_lrec_test_dir}/ThreadWrapTest.cpp ${vn_lrec_test_dir}/StrategyTest.cpp
          ${vn_lrec_test_dir}/EngineTestSupport.cpp ${vn_lrec_test_dir}/EngineTest.cpp
          ${vn_lrec_test_dir}/ChannelModelTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
vn_add_gtest(model_localrecord_db_tests QT
  SOURCES ${vn_lrec_test_dir}/ScheduleTablesTest.cpp
          tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(model_localrecord_db_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(model_localrecord_db_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(model_localrecord_db_tests vn_default_db)
vn_add_fuzz_test(model_localrecord_daytext_fuzz SOURCES ${vn_lrec_test_dir}/FuzzDayTexts.cpp LIBS vn_model RUNS 5000)

# The whole client against the device simulator records its started channels, under Xvfb.
vn_add_gtest(test_localrecord_client GL OWN_MAIN
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/LiveClientSupport.cpp
          ${vn_lrec_test_dir}/client/RecordClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_devsim vn_test_media Qt5::Sql Qt5::Test LABELS client TIMEOUT 240)
target_include_directories(test_localrecord_client PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support
                           ${CMAKE_SOURCE_DIR}/tests/fixtures/media)
