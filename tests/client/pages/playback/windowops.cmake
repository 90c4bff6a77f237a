# The playback windows' own operations on the page: opening dropped groups and channels,
# drags between windows, record, capture, zoom and the fisheye entry.
set(vn_pb_winops_dir ${CMAKE_CURRENT_LIST_DIR}/windowops)
set(vn_pb_winops_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_playback_windowops QT
  SOURCES ${vn_pb_winops_dir}/WindowOpsTest.cpp ${vn_pb_winops_dir}/FisheyeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page/PbFacade.cpp ${CMAKE_CURRENT_LIST_DIR}/page/PageFixture.cpp
    ${vn_pb_winops_live}/page/PageTestSupport.cpp ${vn_pb_winops_live}/support/FakeFacade.cpp
    ${vn_pb_winops_live}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_playback vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
add_dependencies(test_playback_windowops vn_default_db)
target_include_directories(test_playback_windowops PRIVATE ${CMAKE_CURRENT_LIST_DIR}/page ${vn_pb_winops_live}/page
  ${vn_pb_winops_live}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
# Drag data is untrusted: another process can drop any bytes in either format on a window.
vn_add_fuzz_test(test_playback_windowops_drop_fuzz RUNS 5000
  SOURCES ${vn_pb_winops_dir}/FuzzWindowDrops.cpp ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_playback Qt5::Test)
target_include_directories(test_playback_windowops_drop_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
# The same operations in the whole client against the device simulator, under Xvfb.
vn_add_gtest(test_playback_windowops_client GL OWN_MAIN
  SOURCES ${vn_pb_winops_live}/support/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/client/PlaybackWindowOpsClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_playback Qt5::Test LABELS liveview TIMEOUT 240)
target_include_directories(test_playback_windowops_client PRIVATE ${vn_pb_winops_live}/support)
