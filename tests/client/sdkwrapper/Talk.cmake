# Two-way talk through the wrapper and through the device facade. Each program's home gives
# it a silent microphone, which Qt opens only under an application object.
vn_add_gtest(sdkwrapper_talk_tests QT SOURCES TalkTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
vn_add_gtest(sdkwrapper_facade_talk_tests QT SOURCES facade/FacadeTalkTest.cpp
  LIBS vn_device_facade vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_facade_talk_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/facade)
