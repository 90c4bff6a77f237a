# Themed resource paths, the run-time style sheets and the compiled-in pictures.
vn_add_gtest(vn_ui_widgets_resources_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ResourcePathsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RuntimeStyleSheetsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CompiledPicturesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PictureGeneratorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ApplicationStyleSheetTest.cpp
  LIBS vn_ui_widgets Qt5::Svg)
target_compile_definitions(vn_ui_widgets_resources_test PRIVATE
  VN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VN_RESGEN="$<TARGET_FILE:vn_resgen>")
add_dependencies(vn_ui_widgets_resources_test vn_resgen)
