# A facade's parameter queries and sets through the parameter worker to a scripted page,
# with the facade logged in to the simulated device over loopback.
vn_add_gtest(device_facade_param_tests QT SOURCES facadeparam/FacadeParamWorkerTest.cpp
  LIBS vn_device vn_devsim LABELS client TIMEOUT 300)
target_include_directories(device_facade_param_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper
  ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper/facade)
# The per-device object's channel-name query and set, through its facade, as the request
# queue receives them.
vn_add_gtest(device_item_param_tests QT
  SOURCES item/DeviceItemTestSupport.cpp facadeparam/ItemParamRequestTest.cpp
  LIBS vn_device vn_model LABELS client TIMEOUT 120)
target_include_directories(device_item_param_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/item
  ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper/facade)
