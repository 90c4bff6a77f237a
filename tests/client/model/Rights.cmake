# Channel rights and the rights of the logged-in user, against the process's database worker
# on a copy of the template database; the device side from the simulated device's login
# answer over loopback.
vn_add_gtest(model_rights_tests QT
  SOURCES rights/RightsTestSupport.cpp rights/ChannelRightTableTest.cpp rights/CurUserRightTest.cpp
          rights/CurUserRightDeviceTest.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_model vn_devsim Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(model_rights_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/rights ${CMAKE_CURRENT_SOURCE_DIR}/tables
                           ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(model_rights_tests vn_default_db)
