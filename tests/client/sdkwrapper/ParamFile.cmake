# Parameter file export and import against the simulated device.
vn_add_gtest(sdkwrapper_param_file_tests SOURCES param/ParamFileTest.cpp LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 120)
target_include_directories(sdkwrapper_param_file_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
# The JSON parameter page's conversion of an asynchronous save's reply.
vn_add_fuzz_test(sdkwrapper_fuzz_json_page_reply SOURCES param/FuzzJsonPageReply.cpp LIBS vn_sdkwrapper LABELS client)
target_include_directories(sdkwrapper_fuzz_json_page_reply PRIVATE ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
