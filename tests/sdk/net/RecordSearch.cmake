# Record search against the simulator's record catalogue.
vn_add_gtest(vnnet_record_search_test SOURCES RecordSearchTest.cpp LIBS vnnet_core vn_devsim)
