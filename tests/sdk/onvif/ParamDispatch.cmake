vn_add_gtest(vnonvif_param_dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParamDispatchTest.cpp
  LIBS vnonvif_core vn_onvifsim)
