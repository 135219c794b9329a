# End-to-end tests of `q362cli draw` and `q362cli preview`: every directory
# tests/fixtures/table/draw_* is one case (see draw_case.cmake for its files).
if(TARGET q362cli)
  set(_q362_draw_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  string(REPLACE ";" "|" _q362_draw_emulator "${_q362_draw_emulator}")
  file(GLOB _q362_draw_cases LIST_DIRECTORIES true
       ${CMAKE_SOURCE_DIR}/tests/fixtures/table/draw_*)
  foreach(dir ${_q362_draw_cases})
    if(IS_DIRECTORY ${dir})
      get_filename_component(name ${dir} NAME)
      add_test(NAME cli_${name}
               COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:q362cli>
                       "-DEMULATOR=${_q362_draw_emulator}" -DCASE=${dir}
                       -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}
                       -P ${CMAKE_CURRENT_LIST_DIR}/draw_case.cmake)
    endif()
  endforeach()
endif()
