# Number texts of the exchange file: FloatToText and StrToFloatSafe against the
# standard library's to_chars and from_chars on one million mixed values.
add_executable(bench_numbers ${CMAKE_CURRENT_LIST_DIR}/numbers_bench.cpp)
target_link_libraries(bench_numbers PRIVATE q362_util)
