# The map editor in the whole client against the device simulator, under Xvfb: hot spots,
# hot regions, alarm lights, live video and what a second run finds. Each test runs in a
# process of its own.
set(vn_emap_editor_live_support ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support)
vn_add_gtest(test_emap_editor_client GL OWN_MAIN
  SOURCES ${vn_emap_editor_live_support}/LiveClientSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/editorclient/EmapEditorClientTest.cpp
  LIBS vn_live_client_run vn_pages_liveview vn_pages_emap Qt5::Test
  LABELS liveview TIMEOUT 400)
target_include_directories(test_emap_editor_client PRIVATE ${vn_emap_editor_live_support})
