# The device login's firmware notice: kept and shown notices, the button's looks, bad notices.
vn_add_gtest(test_ui_firmware_notice QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FirmwareNoticeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FirmwareNoticeStrings.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/ui/widgets/ToastTestHome.cpp
  LIBS vn_ui_mainwindow Qt5::Test)
target_compile_definitions(test_ui_firmware_notice PRIVATE VN_ENGLISH_TABLE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
vn_add_fuzz_test(test_ui_firmware_notice_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzFirmwareNotice.cpp
  LIBS vn_ui_mainwindow RUNS 20000)
target_include_directories(test_ui_firmware_notice_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR})
