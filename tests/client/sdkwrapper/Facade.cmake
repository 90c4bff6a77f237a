# The device facade against the simulated devices over loopback; a receiver on the GUI
# thread records the events.
vn_add_gtest(sdkwrapper_facade_tests QT
  SOURCES facade/FacadeConnectTest.cpp facade/FacadeSessionTest.cpp facade/FacadeTeardownTest.cpp
  facade/FacadeBadInputTest.cpp facade/FacadeTablesTest.cpp facade/FacadeOnvifTest.cpp
  LIBS vn_device_facade vn_devsim vn_onvifsim vn_test_media LABELS client TIMEOUT 600)
target_include_directories(sdkwrapper_facade_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/facade)
