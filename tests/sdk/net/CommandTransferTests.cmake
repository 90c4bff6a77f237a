# Commands, JSON and remote tests; one-shot transfers and connections; the session frame.
vn_add_gtest(vnnet_command_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandTest.cpp LIBS vnnet_core vn_devsim)
vn_add_gtest(vnnet_transfer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransferTest.cpp LIBS vnnet_core vn_devsim)
vn_add_gtest(vnnet_session_frame_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SessionFrameTest.cpp
             LIBS vnnet_core vn_devsim)
vn_add_fuzz_test(vnnet_fuzz_capture_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzCaptureAnswer.cpp LIBS vnnet_core)
