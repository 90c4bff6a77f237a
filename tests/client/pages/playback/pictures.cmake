# Picture playback: the requests and answers, the grid of thumbnails and saving a picture on
# offscreen widgets; the face parameter session that carries the requests, against the
# device simulator; the answer parser fed arbitrary texts.
set(vn_pb_pictures_dir ${CMAKE_CURRENT_LIST_DIR}/pictures)
vn_add_gtest(pages_playback_pictures_tests QT
  SOURCES ${vn_pb_pictures_dir}/PicturePlaybackTest.cpp
  LIBS vn_pages_playback Qt5::Test LABELS client)
vn_add_gtest(sdkwrapper_face_param_tests SOURCES ${vn_pb_pictures_dir}/FaceParamSessionTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_face_param_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/sdkwrapper)
vn_add_fuzz_test(pages_playback_picture_answer_fuzz SOURCES ${vn_pb_pictures_dir}/FuzzPictureAnswer.cpp
  LIBS vn_pages_playback RUNS 20000)
# The pictures' Base64 texts, as the grid reads them into thumbnails.
vn_add_fuzz_test(pages_playback_picture_text_fuzz SOURCES ${vn_pb_pictures_dir}/FuzzPictureImageText.cpp
  LIBS vn_pages_playback RUNS 3000)
# Picture playback in the whole client against the simulator's stored pictures, under Xvfb.
set(vn_pb_pictures_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_playback_pictures_client GL OWN_MAIN
  SOURCES ${vn_pb_pictures_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/client/PictureClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_playback Qt5::Test LABELS liveview TIMEOUT 240)
target_include_directories(test_playback_pictures_client PRIVATE ${vn_pb_pictures_live_support})
