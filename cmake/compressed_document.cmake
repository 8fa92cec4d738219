# SPDX-License-Identifier: MIT
# velmora_compressed(SOURCE OUTPUT): OUTPUT is SOURCE compressed as Debian
# wants manual pages and documents; -n: no name or time stamp, so the same
# text always gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(velmora_compressed source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
