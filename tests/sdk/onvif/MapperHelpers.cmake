# Free helpers of the parameter mappers: zone conversions, bit reversal and PackBits.
vn_add_gtest(vnonvif_mapper_helpers_test SOURCES MapperHelpersTest.cpp LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_packbits SOURCES FuzzPackBits.cpp LIBS vnonvif_core)
