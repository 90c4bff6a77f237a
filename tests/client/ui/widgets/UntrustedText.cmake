# The plain-text helper and the bounded picture reader, on hostile names and forged pictures.
vn_add_gtest(vn_untrusted_text_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlainTextTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BoundedImageReaderTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
