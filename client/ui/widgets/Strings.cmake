# The language files go beside the executable, in bin/Language/, where the start-up looks for
# the string table of the chosen language.
file(GLOB vn_language_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/lang/*.xml)
set(vn_language_outputs)
foreach(source ${vn_language_sources})
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/bin/Language/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    DEPENDS ${source}
    COMMENT "Copying language file ${name}")
  list(APPEND vn_language_outputs ${output})
endforeach()
if(vn_language_outputs)
  add_custom_target(vn_language_files ALL DEPENDS ${vn_language_outputs})
  add_dependencies(vn_ui_widgets vn_language_files)
endif()
