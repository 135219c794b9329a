# End-to-end tests of `q362cli extract`: every directory under
# tests/fixtures/extract is one case, run by draw_case.cmake (the table is
# written to @WORK@/out.txt and compared with expected_out.txt).
if(TARGET q362cli)
  set(_q362_extract_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  string(REPLACE ";" "|" _q362_extract_emulator "${_q362_extract_emulator}")
  file(GLOB _q362_extract_cases LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/fixtures/extract/*)
  foreach(dir ${_q362_extract_cases})
    if(IS_DIRECTORY ${dir})
      get_filename_component(name ${dir} NAME)
      add_test(NAME cli_extract_${name}
               COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:q362cli>
                       "-DEMULATOR=${_q362_extract_emulator}" -DCASE=${dir}
                       -DWORK=${CMAKE_CURRENT_BINARY_DIR}/extract_${name}
                       -P ${CMAKE_CURRENT_LIST_DIR}/draw_case.cmake)
    endif()
  endforeach()
endif()
