# The title list load against the sequential pass over TITLES.DAT.
velmora_bench(title_list_bench ${CMAKE_CURRENT_SOURCE_DIR}/title_list_bench.cpp)
target_link_libraries(title_list_bench PRIVATE velmora_picklist velmora_catalogue_builder)
