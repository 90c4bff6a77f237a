# The parameter pages of encoding, masks and regions, video output, audio, restore-defaults,
# colour, focus, fisheye, image and PTZ against the simulated device, values wider than their
# fields on pages of every kind, and the fuzz of their records.
vn_add_gtest(sdkwrapper_param_pages_tests
  SOURCES params/EncodePagesTest.cpp params/MaskPagesTest.cpp params/OutputPagesTest.cpp
    params/ColourPagesTest.cpp params/ImagePagesTest.cpp params/PtzPagesTest.cpp
    params/IpcPagesTest.cpp params/WideValuePagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_param_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
# Every page the simulator answers: what a page reads, saved unchanged, comes back as the same
# bytes with nothing refused.
vn_add_gtest(sdkwrapper_param_round_trip_tests
  SOURCES params/ReadSaveRoundTripTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 900)
target_include_directories(sdkwrapper_param_round_trip_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
vn_add_fuzz_test(sdkwrapper_fuzz_param_page_records SOURCES params/FuzzParamPageRecords.cpp LIBS vn_sdkwrapper LABELS client)
vn_add_fuzz_test(sdkwrapper_fuzz_ipc_set_records SOURCES params/FuzzIpcSetRecords.cpp LIBS vn_sdkwrapper LABELS client)
# The channel name, channel information, zero-channel and live display pages against the
# simulated device.
vn_add_gtest(sdkwrapper_channel_pages_tests
  SOURCES params/ChannelPagesTest.cpp params/ChLivePageTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_channel_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
# Every page the simulator answers against what the settings form learns of its writer: each
# key offered as an input reaches the device, every other key is the device's alone.
vn_add_gtest(sdkwrapper_param_writer_form_tests
  SOURCES params/WriterFormTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 900)
target_include_directories(sdkwrapper_param_writer_form_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
