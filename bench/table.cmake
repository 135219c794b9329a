# Table import and layout of a large table, from table file to written
# exchange file: time per phase and peak memory in-process, then q362cli draw
# end to end as a child process next to a plain copy of its output.
add_executable(table_bench ${CMAKE_CURRENT_LIST_DIR}/table_bench.cpp)
target_link_libraries(table_bench PRIVATE q362_table q362_exchange q362_platform)
if(NOT WIN32 AND TARGET q362cli)
  target_compile_definitions(table_bench PRIVATE Q362CLI_PATH="$<TARGET_FILE:q362cli>")
  add_dependencies(table_bench q362cli)
endif()
