# libFuzzer target for the exchange file reader (clang, -DQ362_FUZZ=ON):
#   build/fuzz/reader_fuzz -max_total_time=60
# The reader, the number conversions and the platform layer are compiled into
# the target itself so that all of them carry the fuzzer's instrumentation.
if(Q362_FUZZ)
  file(GLOB q362_reader_fuzz_src ${CMAKE_SOURCE_DIR}/exchange/*.cpp ${CMAKE_SOURCE_DIR}/util/*.cpp
       ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
  add_executable(reader_fuzz ${CMAKE_SOURCE_DIR}/fuzz/reader_fuzz.cpp ${q362_reader_fuzz_src})
  target_include_directories(reader_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(reader_fuzz PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
  target_compile_options(reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
