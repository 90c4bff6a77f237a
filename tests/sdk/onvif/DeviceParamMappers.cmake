vn_add_gtest(vnonvif_device_param_mapper_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceParamMapperTest.cpp
  LIBS vnonvif_core vn_onvifsim)
