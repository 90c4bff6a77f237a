# Hostile names through the widgets of the pages that show names from devices, files and
# operators (the face pages' cards and tiles first among them), offscreen.
set(vn_untrusted_tree_tests ${CMAKE_SOURCE_DIR}/tests/client/model/tree)
vn_add_gtest(test_pages_untrusted_names QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/untrustednames/UntrustedNamesTest.cpp ${vn_untrusted_tree_tests}/TreeTestSupport.cpp
  LIBS vn_pages_face vn_pages_attendance vn_pages_tours vn_pages_alarm vn_model vn_ui_widgets Qt5::Test LABELS client)
target_include_directories(test_pages_untrusted_names PRIVATE ${vn_untrusted_tree_tests})
