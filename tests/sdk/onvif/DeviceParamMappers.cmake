vn_add_gtest(vnonvif_device_param_mapper_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceParamMapperTest.cpp
  LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_device_param_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceParamReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FuzzDeviceParamAnswer.cpp LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_device_param_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzDeviceParamAnswer.cpp
  LIBS vnonvif_core)
