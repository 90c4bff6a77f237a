# Parameter requests through the wrapper, routed to scripted pages of the registry.
vn_add_gtest(sdkwrapper_param_tests SOURCES param/ParamRoutingTest.cpp param/ScriptedParamPage.cpp
  LIBS vn_sdkwrapper LABELS client)
target_include_directories(sdkwrapper_param_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/param)
# The release ends the registry for the whole process, so it runs in a program of its own.
vn_add_gtest(sdkwrapper_param_release_tests SOURCES param/ParamReleaseTest.cpp LIBS vn_sdkwrapper LABELS client)
vn_add_fuzz_test(sdkwrapper_fuzz_param_request SOURCES param/FuzzParamRequest.cpp param/ScriptedParamPage.cpp
  LIBS vn_sdkwrapper LABELS client)
target_include_directories(sdkwrapper_fuzz_param_request PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/param)
# The live parameter page against the simulated device.
vn_add_gtest(sdkwrapper_live_param_tests SOURCES param/LiveParamTest.cpp LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 120)
target_include_directories(sdkwrapper_live_param_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
vn_add_fuzz_test(sdkwrapper_fuzz_live_param_record SOURCES param/FuzzLiveParamRecord.cpp LIBS vn_sdkwrapper LABELS client)
target_include_directories(sdkwrapper_fuzz_live_param_record PRIVATE ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
# The device log page against the simulated device's log query.
vn_add_gtest(sdkwrapper_devlog_tests SOURCES param/DevlogTest.cpp LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 120)
target_include_directories(sdkwrapper_devlog_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
vn_add_fuzz_test(sdkwrapper_fuzz_devlog_reply SOURCES param/FuzzDevlogReply.cpp LIBS vn_sdkwrapper LABELS client)
target_include_directories(sdkwrapper_fuzz_devlog_reply PRIVATE ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
# The JSON parameter page against the simulated device, and the list of registered keys.
vn_add_gtest(sdkwrapper_json_page_tests SOURCES param/JsonPageTest.cpp LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 120)
target_include_directories(sdkwrapper_json_page_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
# The record kit of the parameter pages, on its own and in the common page flows against the
# simulated device.
vn_add_gtest(sdkwrapper_param_kit_tests SOURCES param/ParamKitTest.cpp param/ParamFlowTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 120)
target_include_directories(sdkwrapper_param_kit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/client/sdkwrapper)
# The pages' answer writer and saved-text reader against the JSON library's own.
vn_add_fuzz_test(sdkwrapper_fuzz_param_json_text SOURCES param/FuzzParamJsonText.cpp LIBS vn_sdkwrapper LABELS client)
