# The add and modify device dialog, offscreen, against a device list made in the test.
vn_add_gtest(pages_device_add_dialog_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceAddDialogTest.cpp
  LIBS vn_pages_devicemanagement Qt5::Test LABELS client)
target_compile_definitions(pages_device_add_dialog_tests PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
