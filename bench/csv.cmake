# SPDX-License-Identifier: MIT
# The CSV source against the JSON source, on the demo's films repeated.
velmora_bench(csv_bench ${CMAKE_CURRENT_SOURCE_DIR}/csv_bench.cpp)
target_link_libraries(csv_bench PRIVATE velmora_catalogue_tool)
target_compile_definitions(csv_bench PRIVATE VELMORA_DEMO_JSON="${PROJECT_SOURCE_DIR}/data/demo.json")
