# SPDX-License-Identifier: MIT
# The go-to's search through the buckets against the walk through the whole
# list, on a generated title list of 2 million entries.
velmora_bench(go_to_bench ${CMAKE_CURRENT_SOURCE_DIR}/go_to_bench.cpp)
target_link_libraries(go_to_bench PRIVATE velmora_browser velmora_headless
                      velmora_catalogue_builder)
