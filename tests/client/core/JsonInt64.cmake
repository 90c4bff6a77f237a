# The one reader and writer of 64-bit integers in device JSON, and its reader fuzzed.
vn_add_gtest(test_core_json_int64 SOURCES json/JsonInt64Test.cpp LIBS vn_client_core LABELS core)
vn_add_fuzz_test(core_json_int64_fuzz SOURCES json/FuzzJsonInt64.cpp LIBS vn_client_core LABELS core RUNS 20000)
