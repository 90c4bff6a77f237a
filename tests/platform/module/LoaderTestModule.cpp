// A module for the loader's test: one entry whose answer the test knows.
extern "C" __attribute__((visibility("default"))) int vn_loader_test_entry()
{
    return 4217;
}
