# The event playback beside a face result, over the live view's recording device facade, and
# the face picture export writing real files; offscreen widgets with the device tests'
# environment.
set(vn_face_play_dir ${CMAKE_CURRENT_LIST_DIR}/play)
set(vn_face_play_live ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_pages_face_play QT
  SOURCES ${vn_face_play_dir}/FacePlaybackWidgetTest.cpp ${vn_face_play_dir}/ExportFacePicDlgTest.cpp
    ${vn_face_play_live}/FakeFacade.cpp ${vn_face_play_live}/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_pages_face vn_test_media Qt5::Test LABELS client)
add_dependencies(test_pages_face_play vn_default_db)
target_include_directories(test_pages_face_play PRIVATE ${vn_face_play_live}
  ${CMAKE_SOURCE_DIR}/tests/client/device/item)
