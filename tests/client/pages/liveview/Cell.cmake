# The live cell: its preview session against a recording fake facade, the channel-to-cell
# map and the cell frame, on offscreen widgets with the device tests' environment.
vn_add_gtest(pages_liveview_cell_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/FakeFacade.cpp ${CMAKE_CURRENT_LIST_DIR}/support/LiveTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/cell/CellTestSupport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/PreviewVideoTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/PreviewVideoOverlayTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/PreviewVideoOpsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/PreviewMapTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/PreviewVideoFrameTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/VideoScreenTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cell/SimpPlaybackTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/device/item/DeviceItemTestSupport.cpp
  LIBS vn_pages_liveview vn_pages_fisheye Qt5::Test LABELS client TIMEOUT 300)
target_include_directories(pages_liveview_cell_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cell ${CMAKE_CURRENT_LIST_DIR}/support
                           ${CMAKE_SOURCE_DIR}/tests/client/device/item)
add_dependencies(pages_liveview_cell_tests vn_default_db)
# The session status texts are untrusted: random and mutated texts go to a playing cell.
vn_add_fuzz_test(pages_liveview_cell_status_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cell/FuzzCellStatus.cpp
  LIBS vn_pages_liveview RUNS 5000)
# What devices tell a playing cell about its overlays is untrusted: colour answers, alarm
# codes and record states of any value go to a playing cell that draws its marks.
vn_add_fuzz_test(pages_liveview_cell_overlay_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cell/FuzzCellOverlay.cpp ${CMAKE_CURRENT_LIST_DIR}/support/FakeFacade.cpp
  LIBS vn_pages_liveview RUNS 5000)
target_include_directories(pages_liveview_cell_overlay_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
# What devices answer an instant playback is untrusted: search answers, playback statuses,
# timer ticks and slider clicks in any order go to one widget.
vn_add_fuzz_test(pages_liveview_instant_playback_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cell/FuzzInstantPlayback.cpp
  LIBS vn_pages_liveview RUNS 5000)
