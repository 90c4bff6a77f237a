# Record searches through the wrapper against the simulated device, the gate through which
# they call their callbacks, and the fuzz entry of the search's answer callbacks.
vn_add_gtest(sdkwrapper_search_record_tests SOURCES SearchRecordTest.cpp CallbackGateTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_fuzz_test(sdkwrapper_fuzz_search_answers SOURCES FuzzSearchAnswers.cpp LIBS vn_sdkwrapper LABELS client)
