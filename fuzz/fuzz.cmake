# libFuzzer target for the text decoding: configure with clang and
#   -DQ362_FUZZ=ON  (e.g. CC=clang CXX=clang++ cmake -B build/fuzz -DQ362_FUZZ=ON)
# then build `decode_fuzz` and run it: build/fuzz/decode_fuzz -max_total_time=60
# The sources are compiled into the target itself, so the whole decoding path
# carries the fuzzer's coverage instrumentation.
option(Q362_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(Q362_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "Q362_FUZZ needs clang (set CXX=clang++)")
  endif()
  file(GLOB q362_fuzz_platform_src ${CMAKE_SOURCE_DIR}/platform/*.cpp
       ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
  add_executable(decode_fuzz ${CMAKE_SOURCE_DIR}/fuzz/decode_fuzz.cpp
                 ${CMAKE_SOURCE_DIR}/util/TextDecode.cpp ${q362_fuzz_platform_src})
  target_include_directories(decode_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(decode_fuzz PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
  target_compile_options(decode_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(decode_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
