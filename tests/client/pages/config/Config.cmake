# The configuration window and its general and file pages, offscreen, on a settings file in
# a temporary folder.
vn_add_gtest(pages_config_tests QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigSaveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigFilePageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigGeneralPageTest.cpp
  LIBS vn_pages_config Qt5::Test LABELS client)
target_include_directories(pages_config_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
