# q362cli extract end to end on the table that the draw benchmark draws
# (100,000 rows x 20 columns), run as a child process: time and peak memory,
# next to a plain copy of the exchange file.
if(NOT WIN32 AND TARGET q362cli)
  add_executable(extract_bench ${CMAKE_CURRENT_LIST_DIR}/extract_bench.cpp)
  target_link_libraries(extract_bench PRIVATE q362_cli)
  target_compile_definitions(extract_bench PRIVATE Q362CLI_PATH="$<TARGET_FILE:q362cli>")
  add_dependencies(extract_bench q362cli)
endif()
