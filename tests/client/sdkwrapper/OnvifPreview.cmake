# The ONVIF wrapper's live preview against the simulated camera and the RTSP test server.
vn_add_gtest(onvif_wrapper_preview_tests GL SOURCES onvif/OnvifPreviewTest.cpp
  LIBS vn_vendor_dispatch vn_onvifsim vn_rtspsim vn_test_media Qt5::Widgets LABELS client TIMEOUT 300)
