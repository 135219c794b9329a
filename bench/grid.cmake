# The string grid's window on Windows: filling it with a big table and painting
# it while it scrolls. Needs a screen (under Wine: Xvfb).
if(WIN32 AND TARGET q362_ui_win32)
  add_executable(grid_bench ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp)
  target_link_libraries(grid_bench PRIVATE q362_ui_win32)
endif()
