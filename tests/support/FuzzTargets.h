// The fuzz entries of one fuzz program, made by the build (vn_add_fuzz_test): each entry is
// a part's LLVMFuzzerTestOneInput under the part's own name.
#pragma once
#include <cstddef>
#include <cstdint>

struct VnFuzzTarget {
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};

extern const VnFuzzTarget vn_fuzz_targets[];
extern const size_t vn_fuzz_target_count;
