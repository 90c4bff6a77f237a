vn_add_gtest(vn_face_picture_reader_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FacePictureReaderTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
