# The device facade against the simulated devices over loopback; a receiver on the GUI
# thread records the events.
vn_add_gtest(sdkwrapper_facade_tests QT
  SOURCES facade/FacadeConnectTest.cpp facade/FacadeSessionTest.cpp facade/FacadeTeardownTest.cpp
  facade/FacadeBadInputTest.cpp facade/FacadeTablesTest.cpp facade/FacadeOnvifTest.cpp facade/FacadeSearchTest.cpp
  facade/EventBurstTest.cpp facade/FacadeDaySearchTest.cpp
  LIBS vn_device_facade vn_devsim vn_onvifsim vn_test_media LABELS client TIMEOUT 600)
target_include_directories(sdkwrapper_facade_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/facade)

# The facade over the stand-in back ends of the dispatch tests, for what a real stream
# cannot be made to do on cue.
vn_add_gtest(sdkwrapper_facade_fake_tests QT
  SOURCES facade/FacadeEarlyStatusTest.cpp facade/FacadeLocalPlayTest.cpp dispatch/DispatchFakes.cpp dispatch/DispatchFakesState.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/vendor_dispatch.cpp ${CMAKE_SOURCE_DIR}/client/sdkwrapper/devBase.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/devLocalPlay.cpp ${CMAKE_SOURCE_DIR}/client/sdkwrapper/devRecordSearch.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/vnDev.cpp ${CMAKE_SOURCE_DIR}/client/sdkwrapper/vnDevFaceJobs.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/EventBurst.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/LoginRspObject.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/ParamRequestQueue.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/searchBase.cpp ${CMAKE_SOURCE_DIR}/client/sdkwrapper/vnDevSearch.cpp
  LIBS vn_client_events vnnet vnplay PkgConfig::JSONCPP Qt5::Gui LABELS client)
set_target_properties(sdkwrapper_facade_fake_tests PROPERTIES AUTOMOC ON)
target_include_directories(sdkwrapper_facade_fake_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/client/sdkwrapper ${CMAKE_CURRENT_SOURCE_DIR}/dispatch ${CMAKE_CURRENT_SOURCE_DIR}/facade)
