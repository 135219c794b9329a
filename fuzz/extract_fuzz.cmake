# libFuzzer target for the table finder (clang, -DQ362_FUZZ=ON):
#   build/fuzz/extract_fuzz -max_total_time=60
# The finder, the CSV writing and what they call are compiled into the target
# itself so that all of them carry the fuzzer's instrumentation.
if(Q362_FUZZ)
  file(GLOB q362_extract_fuzz_src ${CMAKE_SOURCE_DIR}/app/Table*.cpp
       ${CMAKE_SOURCE_DIR}/exchange/*.cpp ${CMAKE_SOURCE_DIR}/util/*.cpp
       ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
  add_executable(extract_fuzz ${CMAKE_SOURCE_DIR}/fuzz/extract_fuzz.cpp ${q362_extract_fuzz_src})
  target_include_directories(extract_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(extract_fuzz PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
  target_compile_options(extract_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(extract_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
