# The compiled-in pictures and style sheet (resources/) come with the kit to every program that
# links it.
if(TARGET vn_resources)
  target_sources(vn_ui_widgets INTERFACE $<TARGET_OBJECTS:vn_resources>)
  add_dependencies(vn_ui_widgets vn_resources)
endif()
