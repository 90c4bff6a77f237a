# The visit table of the repeat-visitor page, with the device's channels in the tree.
vn_add_gtest(model_repeatvisitors_tests QT
  SOURCES repeatvisitors/RepeatVisitorsTableModelTest.cpp face/FaceEngineTestSupport.cpp tree/TreeTestSupport.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_repeatvisitors_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/face
  ${CMAKE_CURRENT_SOURCE_DIR}/tree)
# The repeat-visitor search chain against the device simulator's face analytics.
vn_add_gtest(model_repeatvisitors_chain_tests QT
  SOURCES repeatvisitors/RepeatVisitorChainTest.cpp face/FaceEngineTestSupport.cpp
  LIBS vn_model vn_devsim vn_test_media Qt5::Test LABELS client)
target_include_directories(model_repeatvisitors_chain_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/face)
# The chain's handlers under random device answers: every pass takes its subject out of the
# pending lists and every search ends.
vn_add_fuzz_test(model_repeatvisitors_chain_fuzz SOURCES repeatvisitors/FuzzRepeatVisitorChain.cpp LIBS vn_model Qt5::Test
  RUNS 5000)
target_include_directories(model_repeatvisitors_chain_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/face)
