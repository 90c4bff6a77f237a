# The alarm input, exception and PTZ linkage, and alarm and e-mail schedule pages against the
# simulated device, and the fuzz of their records.
vn_add_gtest(sdkwrapper_alarm_input_pages_tests
  SOURCES params/alarm/AlarmInputPagesTest.cpp params/alarm/ExceptionPtzPagesTest.cpp
    params/alarm/AlarmSchedulePagesTest.cpp
  LIBS vn_sdkwrapper vn_devsim LABELS client TIMEOUT 300)
target_include_directories(sdkwrapper_alarm_input_pages_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/params)
foreach(family AlarmInput ExceptionPtz AlarmSchedule)
  string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name ${family})
  string(TOLOWER ${name} name)
  vn_add_fuzz_test(sdkwrapper_fuzz_${name}_records SOURCES params/alarm/Fuzz${family}Records.cpp LIBS vn_sdkwrapper
    LABELS client)
endforeach()
