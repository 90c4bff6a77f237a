# The parameter worker against the simulated device over loopback, with scripted pages.
vn_add_gtest(device_worker_tests QT SOURCES worker/ParamWorkerTest.cpp
  LIBS vn_device vn_devsim LABELS client TIMEOUT 300)
target_include_directories(device_worker_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper)
