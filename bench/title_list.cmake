# The title list load against the sequential pass over TITLES.DAT.
velmora_bench(title_list_bench ${CMAKE_CURRENT_SOURCE_DIR}/title_list_bench.cpp)
target_link_libraries(title_list_bench PRIVATE velmora_picklist velmora_catalogue_tool)
# The sizes are multiples of the demo catalogue's.
target_compile_definitions(title_list_bench
                           PRIVATE VELMORA_DEMO_JSON="${PROJECT_SOURCE_DIR}/data/demo.json")
