# The vendor dispatch against stand-in back ends that record what reached them.
vn_add_gtest(sdkwrapper_dispatch_tests
  SOURCES dispatch/VendorDispatchTest.cpp dispatch/DispatchFakes.cpp dispatch/DispatchFakesState.cpp
          ${CMAKE_SOURCE_DIR}/client/sdkwrapper/vendor_dispatch.cpp
  LIBS vnplay PkgConfig::JSONCPP LABELS client)
target_include_directories(sdkwrapper_dispatch_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/client/sdkwrapper ${CMAKE_CURRENT_SOURCE_DIR}/dispatch)
vn_add_gtest(sdkwrapper_adapter_tests
  SOURCES dispatch/VendorAdaptersTest.cpp ${CMAKE_SOURCE_DIR}/client/sdkwrapper/vendor_adapters.cpp
  LIBS vnplay LABELS client)
target_include_directories(sdkwrapper_adapter_tests PRIVATE ${CMAKE_SOURCE_DIR}/client/sdkwrapper)

# The custom events that carry worker results to the GUI thread.
vn_add_gtest(sdkwrapper_event_tests SOURCES events/EventsTest.cpp LIBS vn_client_events LABELS client)

vn_add_gtest(sdkwrapper_dispatch_real_tests SOURCES dispatch/RealBackEndsTest.cpp
  LIBS vn_vendor_dispatch LABELS client)
