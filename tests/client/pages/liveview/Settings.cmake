# The channel image settings dialog: its picture, its three tabs on the dialog's form, and the
# dialog against the recording facade; the device answers it reads are fuzzed.
set(vn_settings_test_dir ${CMAKE_CURRENT_LIST_DIR}/settings)
vn_add_gtest(pages_liveview_settings_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/FakeFacade.cpp ${CMAKE_CURRENT_LIST_DIR}/support/LiveTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/CellTestSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
          ${vn_settings_test_dir}/SettingTestSupport.cpp
          ${vn_settings_test_dir}/PreviewPicStreamTest.cpp
          ${vn_settings_test_dir}/PreviewColourTabTest.cpp
          ${vn_settings_test_dir}/PreviewLightTabTest.cpp
          ${vn_settings_test_dir}/PreviewOsdTabTest.cpp
          ${vn_settings_test_dir}/PreviewVideoSettingTest.cpp
  LIBS vn_pages_liveview Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_liveview_settings_tests PRIVATE ${vn_settings_test_dir}
  ${CMAKE_CURRENT_LIST_DIR}/cell ${CMAKE_CURRENT_LIST_DIR}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(pages_liveview_settings_tests vn_default_db)
# What devices answer the dialog's OSD, colour and light queries is untrusted.
vn_add_fuzz_test(pages_liveview_settings_answers_fuzz
  SOURCES ${vn_settings_test_dir}/FuzzSettingAnswers.cpp
  LIBS vn_pages_liveview RUNS 20000)
