# The pieces the alarm and event pages share, the motion, PIR and deterrence light pages
# against the simulated device, and the fuzz of their records.
vn_add_gtest(sdkwrapper_alarm_kit_tests
  SOURCES params/alarm/AlarmKitTest.cpp
  LIBS vn_sdkwrapper LABELS client)
