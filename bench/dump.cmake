# SPDX-License-Identifier: MIT
# The dump against jq: a generator of catalogues with large casts scattered
# over STARS.DAT, timed by scripts/bench-dump.sh. No Google Benchmark binary,
# so it lives apart from them, in bench/tools.
add_executable(make_cast_catalogue ${CMAKE_CURRENT_SOURCE_DIR}/make_cast_catalogue.cpp)
target_link_libraries(make_cast_catalogue PRIVATE velmora_catalogue_builder)
set_target_properties(make_cast_catalogue PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
