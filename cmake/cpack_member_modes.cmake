# SPDX-License-Identifier: MIT
# Run by cpack after it has made the packages: the members of each package's
# ar archive are given mode rw-r--r--, as dpkg-deb gives them, instead of the
# modes of the files cpack wrote them from (its umask's), so that the same
# build packed under any umask gives the same bytes. An ar archive is
# "!<arch>\n", then each member's 60-byte header (its mode, 8 octal digits
# padded with spaces, 40 bytes in; its size, 10 decimal digits, 48 bytes in)
# and its data, padded to an even length.
set(mode_field "${CPACK_TEMPORARY_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_field}" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" package_size)
  set(offset 8)
  while(offset LESS package_size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND dd if=${mode_field} of=${package} bs=1 seek=${mode_offset} count=8
                            conv=notrunc status=none
                    RESULT_VARIABLE dd_result)
    if(NOT dd_result EQUAL 0)
      message(FATAL_ERROR "${package}: cannot set the mode of the member at byte ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + (${member_size} % 2)")
  endwhile()
endforeach()
