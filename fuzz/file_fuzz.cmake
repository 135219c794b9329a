# libFuzzer target for the exchange and settings files read and written as
# files (clang, -DQ362_FUZZ=ON):
#   build/fuzz/file_fuzz -max_total_time=60 fuzz/corpus/file_fuzz
if(Q362_FUZZ)
  file(GLOB q362_file_fuzz_src ${CMAKE_SOURCE_DIR}/exchange/*.cpp ${CMAKE_SOURCE_DIR}/util/*.cpp
       ${CMAKE_SOURCE_DIR}/app/DatFile.cpp
       ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
  add_executable(file_fuzz ${CMAKE_SOURCE_DIR}/fuzz/file_fuzz.cpp ${q362_file_fuzz_src})
  target_include_directories(file_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(file_fuzz PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
  target_compile_options(file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(file_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
