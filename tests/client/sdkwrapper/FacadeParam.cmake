# The facade's parameter queries and sets handed to an installed request queue, and dropped
# with a warning while none is installed; the worker itself is a higher layer and absent.
vn_add_gtest(sdkwrapper_facade_param_tests QT SOURCES facade/FacadeParamQueueTest.cpp
  LIBS vn_device_facade LABELS client TIMEOUT 120)
target_include_directories(sdkwrapper_facade_param_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/facade)
