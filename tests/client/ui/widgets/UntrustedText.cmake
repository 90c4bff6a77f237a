# The plain-text helper and the bounded picture reader, on hostile names and forged pictures,
# and the walk of the client's sources for tool tips and texts that could take a name as markup.
vn_add_gtest(vn_untrusted_text_test QT
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlainTextTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BoundedImageReaderTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ToolTipSourcesTest.cpp
  LIBS vn_ui_widgets Qt5::Test)
target_compile_definitions(vn_untrusted_text_test PRIVATE VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
