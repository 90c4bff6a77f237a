# The repeat-visitor dialogs in offscreen widgets, without a device session.
vn_add_gtest(test_pages_repeatvisitors_dialogs QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/RepeatVisitorsDialogsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/pages/face/page/FacePageFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/page/PageTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/FakeFacade.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support/LiveTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/client/model/tree/TreeTestSupport.cpp
  LIBS vn_pages_repeatvisitors vn_pages_face vn_pages_liveview vn_client_startup vn_devsim vn_test_media Qt5::Test)
add_dependencies(test_pages_repeatvisitors_dialogs vn_default_db)
target_include_directories(test_pages_repeatvisitors_dialogs PRIVATE ${CMAKE_SOURCE_DIR}/tests/client/pages/face/page
  ${CMAKE_SOURCE_DIR}/tests/client/pages/face ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/page
  ${CMAKE_SOURCE_DIR}/tests/client/pages/liveview/support ${CMAKE_SOURCE_DIR}/tests/client/device/item
  ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
