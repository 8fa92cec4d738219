# SPDX-License-Identifier: MIT
# `make deb`: a Debian package of what `make install` installs, under /usr,
# its dependencies worked out from the programs' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora maintainers <maintainers@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal browser for a catalogue of science-fiction films")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora browses a catalogue of science-fiction films kept in eight binary\n"
    "data files, on an 80 x 25 text screen in the terminal: sorted, paged lists\n"
    "of titles, actors, directors and years, a detail screen per film and a\n"
    "search of all descriptions. velmora-catalogue builds catalogues from JSON\n"
    "and dumps, checks and searches them. A demo catalogue is included.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
