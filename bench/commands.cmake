# Attribute and entity command lines: cost per entity on a million-entity table.
add_executable(bench_commands ${CMAKE_CURRENT_LIST_DIR}/commands_bench.cpp)
target_link_libraries(bench_commands PRIVATE q362_exchange)
