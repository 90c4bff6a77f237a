# The face database page in the whole client against two simulated face devices, under Xvfb.
# Every road file in facedbclient/ joins the program by itself; each test runs in a process
# of its own.
set(vn_facedb_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
file(GLOB vn_facedb_client_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/facedbclient/*.cpp)
vn_add_gtest(test_facedb_client GL OWN_MAIN
  SOURCES ${vn_facedb_live_support}/LiveClientSupport.cpp ${vn_facedb_client_sources}
  LIBS vn_live_client_run vn_pages_liveview vn_pages_face Qt5::Test LABELS liveview TIMEOUT 300)
target_include_directories(test_facedb_client PRIVATE ${vn_facedb_live_support}
  ${CMAKE_CURRENT_LIST_DIR}/client ${CMAKE_CURRENT_LIST_DIR}/facedbclient)
# Road files are written apart by different hands: each is compiled alone, so that names of
# one file's anonymous namespace never meet another's.
set_target_properties(test_facedb_client PROPERTIES UNITY_BUILD OFF)
