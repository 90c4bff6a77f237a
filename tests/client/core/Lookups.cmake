# The locator's shared look-ups, with the widget kit's pictures and string table and the
# device tree's channels.
vn_add_gtest(test_core_lookups QT SOURCES lookups/LookupsTest.cpp LIBS vn_model LABELS core)
target_compile_definitions(test_core_lookups PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
