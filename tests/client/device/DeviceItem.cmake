# The per-device object: login states, events and channels with an inert facade, and the
# login against the simulated device over loopback; a recorder on the GUI thread records
# the object's signals.
vn_add_gtest(device_item_tests QT
  SOURCES item/DeviceItemTestSupport.cpp item/LoginStateTest.cpp item/EventsTest.cpp item/ChannelsTest.cpp
  item/WaitDialogTest.cpp item/LoginReplyTest.cpp item/UpgradeTest.cpp
  LIBS vn_device vn_model LABELS client TIMEOUT 300)
target_include_directories(device_item_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/item)
vn_add_gtest(device_item_sim_tests QT
  SOURCES item/DeviceItemTestSupport.cpp item/SimLoginTest.cpp
  LIBS vn_device vn_model vn_devsim LABELS client TIMEOUT 600)
target_include_directories(device_item_sim_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/item)
vn_add_gtest(device_item_stress_tests QT
  SOURCES item/DeviceItemTestSupport.cpp item/LoginCycleStressTest.cpp
  LIBS vn_device vn_model vn_devsim LABELS client TIMEOUT 900)
target_include_directories(device_item_stress_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/item)
vn_add_gtest(device_item_onvif_tests QT
  SOURCES item/DeviceItemTestSupport.cpp item/OnvifCameraTest.cpp
  LIBS vn_device vn_model vn_onvifsim LABELS client TIMEOUT 300)
target_include_directories(device_item_onvif_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/item)
# The device's face request engine over its real face session to the simulator's face analytics.
vn_add_gtest(device_item_face_sim_tests QT
  SOURCES item/DeviceItemTestSupport.cpp item/FaceSessionSimTest.cpp
  LIBS vn_device vn_model vn_devsim Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(device_item_face_sim_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/item)
