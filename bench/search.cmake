# SPDX-License-Identifier: MIT
# The description search: a generator of a catalogue at the format's limits,
# timed against grep by scripts/bench-search.sh. The generator is no Google
# Benchmark binary, so it lives apart from them, in bench/tools.
add_executable(make_big_catalogue ${CMAKE_CURRENT_SOURCE_DIR}/make_big_catalogue.cpp)
target_link_libraries(make_big_catalogue PRIVATE velmora_catalogue_builder)
set_target_properties(make_big_catalogue PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
# The search without the process around it, on the generator's catalogue;
# it needs that catalogue, so it is run by the script, not with the others.
velmora_bench(search_bench ${CMAKE_CURRENT_SOURCE_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE velmora_catalogue_tool)
set_target_properties(search_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scripted)
