# The channel modify dialog on a tree made in the test, without a database worker.
vn_add_gtest(pages_channel_modify_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelModifyTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestEnvironment.cpp
  LIBS vn_pages_devicemanagement Qt5::Test LABELS client)
target_include_directories(pages_channel_modify_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
target_compile_definitions(pages_channel_modify_tests PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
