# Compiler settings shared by every target.

find_program(VN_CCACHE ccache)
if(VN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${VN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VN_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# The several hundred test programs link several times faster with LLVM's linker (lld) than
# with the default one, and about twice as fast as with gold, the fallback.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VN_HAS_LLD)
if(VN_HAS_LLD)
  add_link_options(-fuse-ld=lld)
else()
  check_linker_flag(CXX -fuse-ld=gold VN_HAS_GOLD)
  if(VN_HAS_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()
# Library code hides everything; the SDKs export their C interfaces explicitly.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(VN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # RapidJSON's headers are left unchecked (sanitize-ignore.txt): the installed version
    # offsets a null stack pointer when it first grows its stack.
    add_compile_options(-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/sanitize-ignore.txt)
  endif()
  # The sanitized executables (the test programs above all) are linked at a fixed address. As
  # position-independent executables their sanitizer data needs some three million relocations
  # (a whole-client test program), which the loader applies at every start of every test
  # process: about a sixth of a whole-client test's processor time. A released client stays
  # position-independent.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
