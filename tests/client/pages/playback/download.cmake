# Clips and downloads: the disk space service, the clip selection and the download dialogs.
set(vn_download_test_dir ${CMAKE_CURRENT_LIST_DIR}/download)
vn_add_gtest(test_pages_playback_download QT
  SOURCES ${vn_download_test_dir}/LocalDiskInfoTest.cpp ${vn_download_test_dir}/ModifyDownloadTimeTest.cpp
          ${vn_download_test_dir}/TimelineClipTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
target_include_directories(test_pages_playback_download PRIVATE ${vn_download_test_dir} ${CMAKE_CURRENT_LIST_DIR}/timeline)
