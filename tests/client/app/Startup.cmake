# The start-up run for real in a helper process, and the service locator's creation and
# loads on the real database worker.
add_executable(vn_startup_helper ${CMAKE_CURRENT_LIST_DIR}/StartupHelper.cpp)
target_link_libraries(vn_startup_helper PRIVATE vn_client_startup vn_client_home_support)
# Linked as needed: the test media's face pictures bring libavcodec, which the start-up tests
# must see mapped only when the client's player loads it.
target_link_options(vn_startup_helper PRIVATE LINKER:--as-needed)
add_dependencies(vn_startup_helper vn_default_db)

vn_add_gtest(test_app_startup QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
  LIBS vn_ui_widgets LABELS app TIMEOUT 300)
target_compile_definitions(test_app_startup PRIVATE
  VN_STARTUP_HELPER="$<TARGET_FILE:vn_startup_helper>"
  VN_TEMPLATE_DB="${CMAKE_BINARY_DIR}/client/default.db"
  VN_ENGLISH_TABLE="${CMAKE_SOURCE_DIR}/resources/lang/ENU.xml")
add_dependencies(test_app_startup vn_startup_helper)

vn_add_gtest(test_app_service_locator QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServiceLocatorTest.cpp
  LIBS vn_client_startup Qt5::Sql LABELS app TIMEOUT 120)
target_compile_definitions(test_app_service_locator PRIVATE VN_TEMPLATE_DB="${CMAKE_BINARY_DIR}/client/default.db")
add_dependencies(test_app_service_locator vn_default_db)

# The real client under a virtual X server (xvfb-run at 1920 x 1080), from a copy of the
# folder it is built into.
vn_add_gtest(test_app_client_screen GL SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientOnScreenTest.cpp
  LIBS Qt5::Widgets vn_client_home_support LABELS app TIMEOUT 180)
target_compile_definitions(test_app_client_screen PRIVATE
  VN_STARTUP_HELPER="$<TARGET_FILE:vn_startup_helper>"
  VN_CLIENT_FOLDER="${CMAKE_BINARY_DIR}/bin")
add_dependencies(test_app_client_screen vn_startup_helper vnclient)
