# libFuzzer target for table text and settings files (clang, -DQ362_FUZZ=ON):
#   build/fuzz/table_fuzz -max_total_time=60
if(Q362_FUZZ)
  file(GLOB q362_table_fuzz_src ${CMAKE_SOURCE_DIR}/exchange/*.cpp ${CMAKE_SOURCE_DIR}/util/*.cpp
       ${CMAKE_SOURCE_DIR}/app/Table*.cpp ${CMAKE_SOURCE_DIR}/app/DatFile.cpp
       ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
  add_executable(table_fuzz ${CMAKE_SOURCE_DIR}/fuzz/table_fuzz.cpp ${q362_table_fuzz_src})
  target_include_directories(table_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(table_fuzz PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
  target_compile_options(table_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(table_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
