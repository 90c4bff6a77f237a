# The recording schedule, recording configuration and status, capture and upload schedule
# pages against the simulated device, the week slot schedule of the record kit, and the fuzz
# of their records.
vn_add_gtest(sdkwrapper_record_pages_tests
  SOURCES param/ParamWeekSlotsTest.cpp params/RecordSchedulePagesTest.cpp params/RecordConfigPagesTest.cpp
    params/CapturePagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_record_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_record_page_records SOURCES params/FuzzRecordPageRecords.cpp LIBS vn_sdkwrapper LABELS client)
