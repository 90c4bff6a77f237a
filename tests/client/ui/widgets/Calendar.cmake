# Month calendar, date-time edit and three-state image push button.
vn_add_gtest(test_ui_calendar QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CalendarTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/VnCalendarLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VnCalendarNavigationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VnCalendarDragSelectionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VnCalendarRecordMarkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SolarHijriConversionTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
# The month names of the English string table, as the header shows them.
target_compile_definitions(test_ui_calendar PRIVATE VN_ENGLISH_TABLE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
vn_add_gtest(test_ui_datetimeedit QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CalendarTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/VnDateTimeEditPopupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VnDateTimeEditOpeningTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
vn_add_gtest(test_ui_pushbutton QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VnPushButtonTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
