# Number texts of the exchange file: FloatToChars and StrToFloatSafe on the
# numbers of a generated real plan and on one million mixed values, against
# the codecs as they were before (the test-only reference copy) and the
# standard library's to_chars and from_chars.
if(NOT TARGET q362_hostfilegen)
  add_library(q362_hostfilegen STATIC ${CMAKE_CURRENT_LIST_DIR}/HostFileGen.cpp)
endif()
add_executable(bench_numbers ${CMAKE_CURRENT_LIST_DIR}/numbers_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/util/NumberTextReference.cpp)
target_link_libraries(bench_numbers PRIVATE q362_util q362_hostfilegen)
