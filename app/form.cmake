# The main window and its settings file, written once and linked with either
# toolkit backend: in-memory for tests, real windows on Windows.
set(q362_form_src ${CMAKE_CURRENT_SOURCE_DIR}/Unit1.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DatFile.cpp)

add_library(q362_form_headless STATIC ${q362_form_src})
q362_layer(q362_form_headless app)
target_link_libraries(q362_form_headless PUBLIC q362_ui_headless q362_table)

if(WIN32)
  enable_language(RC)
  add_library(q362_form_win32 STATIC ${q362_form_src})
  q362_layer(q362_form_win32 app)
  target_link_libraries(q362_form_win32 PUBLIC q362_ui_win32 q362_table)

  # The program: one window, no console, entry point wWinMain.
  add_executable(q362 WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/win32/q362.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/q362.rc)
  target_link_libraries(q362 PRIVATE q362_form_win32 q362_version)
  target_link_options(q362 PRIVATE -municode)
  # The resources name their files from the source root.
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/q362.rc APPEND PROPERTY INCLUDE_DIRECTORIES
    ${CMAKE_SOURCE_DIR})
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/q362.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/q362.manifest ${CMAKE_CURRENT_SOURCE_DIR}/q362.ico
    ${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc ${CMAKE_BINARY_DIR}/generated/q362/Version.h)
endif()
