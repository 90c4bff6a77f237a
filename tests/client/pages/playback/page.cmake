# The remote playback page: the record search's answers and their fuzz target.
set(vn_pb_page_test_dir ${CMAKE_CURRENT_LIST_DIR}/page)
vn_add_gtest(test_playback_page_search QT
  SOURCES ${vn_pb_page_test_dir}/PlaybackRecordSearchTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
vn_add_fuzz_test(test_playback_page_search_fuzz RUNS 20000
  SOURCES ${vn_pb_page_test_dir}/FuzzRecordSearchAnswers.cpp
  LIBS vn_pages_playback)
# The page over real windows, grid and timeline with a recording device facade.
set(vn_pb_live_dir ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_playback_page QT
  SOURCES ${vn_pb_page_test_dir}/PbFacade.cpp ${vn_pb_page_test_dir}/PageFixture.cpp
    ${vn_pb_page_test_dir}/WidgetPlaybackTest.cpp ${vn_pb_page_test_dir}/DeviceLoginPageTest.cpp
    ${vn_pb_live_dir}/page/PageTestSupport.cpp ${vn_pb_live_dir}/support/FakeFacade.cpp
    ${vn_pb_live_dir}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_playback vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
add_dependencies(test_playback_page vn_default_db)
target_include_directories(test_playback_page PRIVATE ${vn_pb_page_test_dir} ${vn_pb_live_dir}/page
  ${vn_pb_live_dir}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
