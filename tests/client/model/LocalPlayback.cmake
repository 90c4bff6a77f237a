# Local playback's channel trees: the local tree model's copy of the groups, the check rule
# that both trees apply to local playback, and checking through the page's delegate.
set(vn_localpb_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/localplayback)
vn_add_gtest(model_localplayback_tests QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestEnvironment.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/checks/CheckTestSupport.cpp
  ${vn_localpb_test_dir}/LocalTreeSupport.cpp ${vn_localpb_test_dir}/LocalTreeFillTest.cpp
  ${vn_localpb_test_dir}/LocalPlaybackCheckRuleTest.cpp ${vn_localpb_test_dir}/LocalPlaybackTreeClicksTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_localplayback_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tree
                           ${CMAKE_CURRENT_SOURCE_DIR}/checks ${vn_localpb_test_dir})
