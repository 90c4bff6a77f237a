# The face picture tile, the result grid with each of its fills and the compare strip, driven
# through their widgets with face pictures made at test time.
vn_add_gtest(test_pages_face_widgets QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaceWidgetsSupport.h ${CMAKE_CURRENT_LIST_DIR}/FaceImageWidgetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchPicWidgetTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ComparePicWidgetTest.cpp
  LIBS vn_pages_face vn_test_media Qt5::Test)
