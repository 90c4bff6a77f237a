# Downloads by whole record file: the table model and delegate, their fuzz target and the
# whole client (the page-level tests of the dialog are in download.cmake).
set(vn_filedl_test_dir ${CMAKE_CURRENT_LIST_DIR}/download)
vn_add_gtest(test_pages_playback_filedownload QT
  SOURCES ${vn_filedl_test_dir}/DownloadFileModelTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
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
