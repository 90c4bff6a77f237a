# Colour, camera image and motion mappers against the simulated camera's imaging settings,
# rules and cell motion module; their answer readers under the fuzz driver.
vn_add_gtest(vnonvif_imaging_param_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImagingParamTest.cpp
  LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_motion_param_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MotionParamTest.cpp
  LIBS vnonvif_core vn_onvifsim)
vn_add_gtest(vnonvif_mapper_answer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapperAnswerReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FuzzMapperAnswer.cpp LIBS vnonvif_core)
vn_add_fuzz_test(vnonvif_fuzz_mapper_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzMapperAnswer.cpp LIBS vnonvif_core)
