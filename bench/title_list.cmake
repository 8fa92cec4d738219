# SPDX-License-Identifier: MIT
# The title list load against the sequential pass over TITLES.DAT.
velmora_bench(title_list_bench ${CMAKE_CURRENT_SOURCE_DIR}/title_list_bench.cpp)
target_link_libraries(title_list_bench PRIVATE velmora_picklist velmora_catalogue_tool
                      velmora_headless)
# The sizes are multiples of the demo catalogue's.
target_compile_definitions(title_list_bench
                           PRIVATE VELMORA_DEMO_JSON="${PROJECT_SOURCE_DIR}/data/demo.json")
# The same catalogue at the format's limits written to a directory, for
# scripts/bench-responsiveness.sh; no Google Benchmark binary, so in bench/tools.
add_executable(make_title_catalogue ${CMAKE_CURRENT_SOURCE_DIR}/make_title_catalogue.cpp)
target_link_libraries(make_title_catalogue PRIVATE velmora_catalogue_builder)
set_target_properties(make_title_catalogue PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
# The catalogue at the browser's real limits (every list as long as its
# budget holds), for scripts/bench-limits.sh.
add_executable(make_limits_catalogue ${CMAKE_CURRENT_SOURCE_DIR}/make_limits_catalogue.cpp)
target_link_libraries(make_limits_catalogue PRIVATE velmora_catalogue_builder)
set_target_properties(make_limits_catalogue PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
add_executable(limits_list_open ${CMAKE_CURRENT_SOURCE_DIR}/limits_list_open.cpp)
target_link_libraries(limits_list_open PRIVATE velmora_picklist velmora_headless)
set_target_properties(limits_list_open PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
