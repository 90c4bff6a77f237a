# Thumbnail, timing, capture, device picture, alarm report and alarm parameter sessions.
vn_add_gtest(vnnet_thumbnail_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThumbnailSessionTest.cpp
             LIBS vnnet_core vn_devsim vn_test_media)
vn_add_gtest(vnnet_picture_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PictureSessionTest.cpp
             LIBS vnnet_core vn_devsim vn_test_media)
vn_add_gtest(vnnet_alarm_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/AlarmSessionTest.cpp
             LIBS vnnet_core vn_devsim vn_test_media)
vn_add_fuzz_test(vnnet_fuzz_thumbnail_pairing SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzThumbnailPairing.cpp
                 LIBS vnnet_core)
