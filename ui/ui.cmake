# The window toolkit: shared component code plus one backend per library.
# q362_ui_headless keeps everything in memory (tests, every platform);
# q362_ui_win32 makes real windows (Windows only).
file(GLOB q362_ui_common CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
file(GLOB q362_ui_headless_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/headless/*.cpp)
add_library(q362_ui_headless STATIC ${q362_ui_common} ${q362_ui_headless_src})
target_include_directories(q362_ui_headless PUBLIC ${CMAKE_SOURCE_DIR})

if(WIN32)
  file(GLOB q362_ui_win32_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/win32/*.cpp)
  add_library(q362_ui_win32 STATIC ${q362_ui_common} ${q362_ui_win32_src})
  target_include_directories(q362_ui_win32 PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(q362_ui_win32 PUBLIC user32 gdi32 comctl32 comdlg32 imm32)
endif()
