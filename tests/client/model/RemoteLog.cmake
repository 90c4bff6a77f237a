# The device log search: reading of device replies, and both search paths against the
# simulated device over loopback.
vn_add_gtest(model_remote_log_tests QT SOURCES log/RemoteLogParseTest.cpp LIBS vn_model LABELS client)
vn_add_gtest(model_remote_log_sim_tests QT
  SOURCES ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp log/RemoteLogSimTest.cpp
  LIBS vn_device vn_model vn_devsim LABELS client TIMEOUT 300)
target_include_directories(model_remote_log_sim_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(model_remote_log_sim_tests vn_default_db)
vn_add_fuzz_test(model_fuzz_remote_log SOURCES log/FuzzRemoteLog.cpp LIBS vn_model LABELS client)
