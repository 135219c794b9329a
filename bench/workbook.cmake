# Workbook import: a 10,000 x 20 .xlsx (shared strings, numbers in formats)
# read into the table, in a child process per run (time and peak memory),
# next to a plain copy of the same file.
if(NOT WIN32)
  add_executable(workbook_bench ${CMAKE_CURRENT_LIST_DIR}/workbook_bench.cpp)
  find_package(ZLIB REQUIRED)
  target_link_libraries(workbook_bench PRIVATE q362_table q362_platform ZLIB::ZLIB)
  # The workbook's entries name only the parts they set (see tests/workbook).
  target_compile_options(workbook_bench PRIVATE -Wno-missing-field-initializers)
endif()
