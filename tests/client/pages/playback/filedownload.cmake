# Downloads by whole record file: the table model and delegate, the page's download button
# and the record-file download dialog over a recording device facade, and a fuzz target.
set(vn_filedl_test_dir ${CMAKE_CURRENT_LIST_DIR}/download)
vn_add_gtest(test_pages_playback_filedownload QT
  SOURCES ${vn_filedl_test_dir}/DownloadFileModelTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
set(vn_filedl_live_dir ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_playback_filedownload_page QT
  SOURCES ${vn_filedl_test_dir}/FileDownloadPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page/PbFacade.cpp ${CMAKE_CURRENT_LIST_DIR}/page/PageFixture.cpp
    ${vn_filedl_live_dir}/page/PageTestSupport.cpp ${vn_filedl_live_dir}/support/FakeFacade.cpp
    ${vn_filedl_live_dir}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_playback vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
add_dependencies(test_pages_playback_filedownload_page vn_default_db)
target_include_directories(test_pages_playback_filedownload_page PRIVATE ${vn_filedl_test_dir}
  ${CMAKE_CURRENT_LIST_DIR}/page ${vn_filedl_live_dir}/page ${vn_filedl_live_dir}/support
  ${CMAKE_SOURCE_DIR}/tests/client/device/item ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
vn_add_fuzz_test(test_pages_playback_filedownload_fuzz RUNS 3000
  SOURCES ${vn_filedl_test_dir}/FuzzDownloadFileModel.cpp
  LIBS vn_pages_playback Qt5::Test)
target_include_directories(test_pages_playback_filedownload_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/timeline)
# The whole client against the device simulator, under Xvfb; each test in a process of its own.
set(vn_filedl_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_playback_filedownload_client GL OWN_MAIN
  SOURCES ${vn_filedl_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/client/FileDownloadClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_playback vn_test_media Qt5::Test LABELS liveview TIMEOUT 240)
target_include_directories(test_playback_filedownload_client PRIVATE ${vn_filedl_live_support})
