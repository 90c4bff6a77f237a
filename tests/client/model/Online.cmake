# The found-device model of the LAN search: rows, roles, check states and sorting.
vn_add_gtest(online_devices_model_tests QT
  SOURCES online/OnlineDevicesModelTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
