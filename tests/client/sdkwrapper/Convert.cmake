# Conversion of local record files through the wrapper.
vn_add_gtest(sdkwrapper_convert_tests SOURCES ConvertFileTest.cpp
  LIBS vn_sdkwrapper vn_devsim vn_test_media vn_recordfile LABELS client TIMEOUT 300)
