# The password-change page, the strength meter and the step indicator, offscreen.
vn_add_gtest(pages_users_setup_tests QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StrengthMeterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StepIndicatorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChangePasswordPageTest.cpp
  LIBS vn_pages_users Qt5::Test LABELS client)
