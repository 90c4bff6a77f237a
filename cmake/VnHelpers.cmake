# Adds each listed sub-folder of BASE that has a CMakeLists.txt.
function(vn_add_existing_subdirectories base)
  foreach(sub ${ARGN})
    if(EXISTS ${base}/${sub}/CMakeLists.txt)
      add_subdirectory(${base}/${sub})
    endif()
  endforeach()
endfunction()

# Adds every direct sub-folder of the current source folder that has a CMakeLists.txt,
# in name order, so that a new component needs no edit of its parent.
function(vn_add_all_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Links a static core library into a shared SDK library whole, so that every exported
# C function is kept, and checks that nothing else is exported.
# ARGN: the public include folders that consumers of the shared library see, then optionally
# EXPORTS_MAP and a version script of the library's own (the SDKs' shared one by default).
function(vn_add_sdk_library name core)
  cmake_parse_arguments(S "" "EXPORTS_MAP" "" ${ARGN})
  if(NOT S_EXPORTS_MAP)
    set(S_EXPORTS_MAP ${CMAKE_SOURCE_DIR}/cmake/sdk-exports.map)
  endif()
  add_library(${name} SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${core}>")
  target_include_directories(${name} INTERFACE ${S_UNPARSED_ARGUMENTS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${S_EXPORTS_MAP})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${S_EXPORTS_MAP})
  # Sanitizer builds leave their runtime's symbols undefined until load time.
  if(NOT VN_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
