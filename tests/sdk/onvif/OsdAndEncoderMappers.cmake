# The live overlay and stream encoder mappers through the exported interface, their answer
# readers, and the simulated camera's encoder and overlay model.
vn_add_gtest(vnonvif_live_encoder_mapper_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveOsdMapperTest.cpp
  LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_stream_encoder_mapper_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StreamEncoderMapperTest.cpp
  LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_osd_encoder_answer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OsdEncoderAnswerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FuzzParamAnswer.cpp
  LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_param_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzParamAnswer.cpp LIBS vnonvif_core)
vn_add_gtest(vnonvif_sim_camera_model_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimCameraModelTest.cpp LIBS vn_onvifsim)
