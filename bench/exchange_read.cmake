# Reading a big host exchange file (OpenTempFile): speed and peak memory.
# q362_hostfilegen builds the big host file; other benchmarks may link it too.
if(NOT TARGET q362_hostfilegen)
  add_library(q362_hostfilegen STATIC ${CMAKE_CURRENT_LIST_DIR}/HostFileGen.cpp)
endif()
if(NOT WIN32)
  add_executable(exchange_read_bench ${CMAKE_CURRENT_LIST_DIR}/exchange_read_bench.cpp)
  target_link_libraries(exchange_read_bench PRIVATE q362_hostfilegen q362_exchange)
endif()
