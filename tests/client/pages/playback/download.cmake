# Clips and downloads: the disk space service, the clip selection and the download dialogs.
set(vn_download_test_dir ${CMAKE_CURRENT_LIST_DIR}/download)
vn_add_gtest(test_pages_playback_download QT
  SOURCES ${vn_download_test_dir}/LocalDiskInfoTest.cpp ${vn_download_test_dir}/ModifyDownloadTimeTest.cpp
          ${vn_download_test_dir}/TimelineClipTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
target_include_directories(test_pages_playback_download PRIVATE ${vn_download_test_dir} ${CMAKE_CURRENT_LIST_DIR}/timeline
  ${CMAKE_SOURCE_DIR}/tests/client/pages/devicemanagement)
# The page's clip and download buttons and both download dialogs over a recording device facade.
set(vn_pb_live_dir ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview)
vn_add_gtest(test_pages_playback_download_page QT
  SOURCES ${vn_download_test_dir}/ClipDownloadPageTest.cpp ${vn_download_test_dir}/FileDownloadPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page/PbFacade.cpp ${CMAKE_CURRENT_LIST_DIR}/page/PageFixture.cpp
    ${vn_pb_live_dir}/page/PageTestSupport.cpp ${vn_pb_live_dir}/support/FakeFacade.cpp
    ${vn_pb_live_dir}/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_playback vn_pages_liveview vn_device vn_model Qt5::Test LABELS client)
add_dependencies(test_pages_playback_download_page vn_default_db)
target_include_directories(test_pages_playback_download_page PRIVATE ${CMAKE_CURRENT_LIST_DIR}/page
  ${vn_pb_live_dir}/page ${vn_pb_live_dir}/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree ${CMAKE_SOURCE_DIR}/tests/client/ui/widgets)
vn_add_fuzz_test(test_pages_playback_download_fuzz RUNS 3000
  SOURCES ${vn_download_test_dir}/FuzzClipSelection.cpp
  LIBS vn_pages_playback)
target_include_directories(test_pages_playback_download_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/timeline)
