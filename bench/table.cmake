# Table import and layout of a large table, from table file to written
# exchange file: time per phase and peak memory.
add_executable(table_bench ${CMAKE_CURRENT_LIST_DIR}/table_bench.cpp)
target_link_libraries(table_bench PRIVATE q362_table q362_exchange)
