# The main window with a large table: import from the clipboard and from a
# file into the grid, then OK, on the in-memory toolkit.
if(TARGET q362_form_headless)
  add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
  target_link_libraries(window_bench PRIVATE q362_form_headless)
endif()
