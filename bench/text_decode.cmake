# Decoding, splitting and encoding 60 MB texts in each encoding, and the
# whole-file read and atomic write of the same size.
add_executable(bench_text_decode ${CMAKE_CURRENT_LIST_DIR}/text_decode_bench.cpp)
target_link_libraries(bench_text_decode PRIVATE q362_util)
