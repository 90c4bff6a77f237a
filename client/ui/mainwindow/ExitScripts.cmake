# The shut-down scripts go beside the executable, where the main window starts them.
set(vn_exit_script_outputs)
foreach(script delfile.sh v.sh)
  set(output ${CMAKE_BINARY_DIR}/bin/${script})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/scripts/${script} ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/scripts/${script}
    COMMENT "Copying ${script}")
  list(APPEND vn_exit_script_outputs ${output})
endforeach()
add_custom_target(vn_exit_scripts ALL DEPENDS ${vn_exit_script_outputs})
add_dependencies(vn_ui_mainwindow vn_exit_scripts)
