# q362cli rewrite end to end on a generated one-million-entity host file, run as
# a child process: time, MB/s and peak memory, next to a plain copy.
if(NOT WIN32 AND TARGET q362cli)
  if(NOT TARGET q362_hostfilegen)
    add_library(q362_hostfilegen STATIC ${CMAKE_CURRENT_LIST_DIR}/HostFileGen.cpp)
  endif()
  add_executable(rewrite_bench ${CMAKE_CURRENT_LIST_DIR}/rewrite_bench.cpp)
  target_link_libraries(rewrite_bench PRIVATE q362_hostfilegen q362_exchange q362_platform)
  target_compile_definitions(rewrite_bench PRIVATE Q362CLI_PATH="$<TARGET_FILE:q362cli>")
  add_dependencies(rewrite_bench q362cli)
endif()
