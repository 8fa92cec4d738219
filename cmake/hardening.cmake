# SPDX-License-Identifier: MIT
# Hardening of every optimised build: what dpkg-buildflags gives on Debian 12
# (the stack protector, format checks, _FORTIFY_SOURCE, RELRO, PIE), and
# beyond it -fstack-clash-protection, -fcf-protection where the compiler has
# them and -z now; whether the programs are built by `make install`,
# `make deb` or a packager's own CMake call.
# Flags a packager passes in CFLAGS/CXXFLAGS/LDFLAGS come first and are kept.
# Debug, sanitizer and fuzzing builds are left as they are.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(VELMORA_HARDENED OFF)
if(VELMORA_HARDENING AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VELMORA_HARDENED ON)
endif()

if(VELMORA_HARDENED)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # A packager's own _FORTIFY_SOURCE level (3 on newer Debian) wins.
  if(NOT "${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options(-D_FORTIFY_SOURCE=2)
  endif()
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VELMORA_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # No build paths in the programs or their debugging information, so that
  # builds in two directories give the same bytes: file names lose the
  # source and build directories, and the build directory itself (the
  # compilation directory of every object) becomes ".". The compiler tries
  # the last map first, so a build directory inside the source tree wins.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()

# VELMORA_STATIC: a program linked statically, one file to copy to a system
# without its shared libraries; a static position-independent executable
# where the toolchain makes one (so that it keeps address-space layout
# randomisation), else a plain static one.
include(CheckCXXSourceCompiles)
function(velmora_static_program target)
  if(VELMORA_HARDENED)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles("int main() { return 0; }" VELMORA_HAS_STATIC_PIE)
  endif()
  if(VELMORA_HAS_STATIC_PIE)
    # Among the libraries, after the -pie that CMake passes to every
    # position-independent program: the last of the two wins.
    target_link_libraries(${target} PRIVATE -static-pie)
  else()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

# The compilers' version strings (.comment) are of no use in an installed
# program and differ from one compiler build to the next: they are dropped
# from each program as it is linked, so that every way of installing it,
# stripped or not, leaves them out.
function(velmora_program target)
  if(VELMORA_HARDENED AND CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
