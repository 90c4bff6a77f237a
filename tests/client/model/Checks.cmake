# The tree model's check roles: ticks of the selection pages, their lists, limits and
# signals, and how states spread through groups.
set(vn_checks_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/checks)
vn_add_gtest(model_checks_tests QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestEnvironment.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tree/TreeTestSupport.cpp
  ${vn_checks_test_dir}/CheckTestSupport.cpp ${vn_checks_test_dir}/PlaybackChecksTest.cpp
  ${vn_checks_test_dir}/TreeWideChecksTest.cpp ${vn_checks_test_dir}/CheckFrameTest.cpp
  LIBS vn_model Qt5::Test LABELS client)
target_include_directories(model_checks_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tree ${vn_checks_test_dir})
