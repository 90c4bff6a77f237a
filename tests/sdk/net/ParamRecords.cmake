# Parameter records: the answer parsers and the requests against the simulator's store.
vn_add_gtest(vnnet_param_record_test SOURCES ParamRecordTest.cpp LIBS vnnet_core vn_devsim)
vn_add_fuzz_test(vnnet_fuzz_param_answer SOURCES FuzzParamAnswer.cpp LIBS vnnet_core)
