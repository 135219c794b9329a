# Drawing a large table with a merged header row and a column of two-line
# cells: time and peak memory against the table's size, beside a plain copy
# of the drawn exchange file.
if(NOT WIN32)
  add_executable(span_bench ${CMAKE_CURRENT_LIST_DIR}/span_bench.cpp)
  target_link_libraries(span_bench PRIVATE q362_table q362_exchange q362_platform)
endif()
