# SPDX-License-Identifier: MIT
# `make deb`: two Debian packages of what `make install` installs, their
# dependencies worked out from the programs' shared libraries: velmora (the
# browser, its manual page and the demo catalogue) and velmora-catalogue (the
# maintainers' tool), so that browsing pulls in no ICU. The packages install
# under /usr: cpack refuses a build for any other prefix (the prefix is built
# into the programs and their manual pages).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora maintainers <maintainers@velmora.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL velmora velmora-catalogue)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE velmora)
# The directories the packages make are rwxr-xr-x whatever the umask of
# cpack (CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS does not reach those
# cpack itself makes): set in the staging directory before it packs.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_directory_modes.cmake)
# And the modes of the packages' ar members, which cpack takes from the umask.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_member_modes.cmake)

set(CPACK_DEBIAN_VELMORA_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_VELMORA_PACKAGE_SUGGESTS velmora-catalogue)
set(CPACK_COMPONENT_VELMORA_DESCRIPTION
    "browser for a catalogue of science-fiction films in the terminal\n"
    "Velmora shows a catalogue of science-fiction films on an 80 x 25 text\n"
    "screen in the terminal, the way a PC text-mode program of old did: sorted,\n"
    "paged lists of titles, actors, directors and years with a highlight bar,\n"
    "the films of one person or year, a detail screen for every film, and a\n"
    "search of all descriptions. It works in colour or monochrome, with the\n"
    "keyboard or the mouse, and only ever reads the catalogue.\n"
    ".\n"
    "A demo catalogue of 308 films is included, with its JSON source.")
set(CPACK_DEBIAN_VELMORA-CATALOGUE_PACKAGE_NAME velmora-catalogue)
set(CPACK_DEBIAN_VELMORA-CATALOGUE_PACKAGE_SUGGESTS velmora)
set(CPACK_COMPONENT_VELMORA-CATALOGUE_DESCRIPTION
    "make, dump, check and search Velmora film catalogues\n"
    "velmora-catalogue is the tool for the catalogues that Velmora browses:\n"
    "it builds a catalogue's eight data files from a JSON source, dumps a\n"
    "catalogue as JSON again, reports damage in an existing one and searches\n"
    "its descriptions from the command line.\n"
    ".\n"
    "Install it to make catalogues of your own. Browsing needs only velmora.")
foreach(component VELMORA VELMORA-CATALOGUE)
  string(REPLACE ";" "" CPACK_COMPONENT_${component}_DESCRIPTION
         "${CPACK_COMPONENT_${component}_DESCRIPTION}")
endforeach()

# Reproducible packages: every file's time is SOURCE_DATE_EPOCH, taken from
# the last commit when it is not set (or, outside a git checkout of this
# source tree, from the changelog's top entry: a source tarball unpacked
# inside some other git work tree does not take that one's time).
find_package(Git QUIET)
set(VELMORA_SOURCE_DATE_EPOCH "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE git_result)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
  if(git_result EQUAL 0 AND NOT git_top STREQUAL "")
    file(REAL_PATH "${git_top}" git_top)
  endif()
  if(git_result EQUAL 0 AND git_top STREQUAL source_top)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE VELMORA_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
    if(NOT git_result EQUAL 0)
      set(VELMORA_SOURCE_DATE_EPOCH "")
    endif()
  endif()
endif()
if(VELMORA_SOURCE_DATE_EPOCH STREQUAL "")
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog signature REGEX "^ -- ")
  list(GET signature 0 signature)
  string(REGEX REPLACE "^.*>  " "" changelog_date "${signature}")
  execute_process(COMMAND date -d "${changelog_date}" +%s
                  OUTPUT_VARIABLE VELMORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)
