# q362cli on the code page 932 corpus (tests/fixtures/cli/cp932_corpus):
# rewrite, rewritep and draw with exchange files and tables of every
# encoding. Each output must be the bytes in
# expected/, which q362cli.exe made under Wine, so both builds write the same.
# Variables: CLI, EMULATOR ("|"-separated), CORPUS, WORK, PART; UPDATE=ON
# writes expected/ instead of comparing.
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(command ${CLI})
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(command ${emulator} ${CLI})
endif()

set(failures "")
# Runs q362cli with `args` on a copy of `exchange`; the output (or the exit
# code when it is not 0) is compared with expected/<name>.
function(run name exchange)
  file(COPY_FILE ${CORPUS}/${exchange} ${WORK}/JWC_TEMP.TXT)
  file(REMOVE ${WORK}/out.txt)
  execute_process(COMMAND ${command} ${ARGN} --exchange ${WORK}/JWC_TEMP.TXT
                          --out ${WORK}/out.txt
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    file(WRITE ${WORK}/out.txt "exit code ${rc}\n")
  endif()
  set(want ${CORPUS}/expected/${name})
  if(UPDATE)
    file(COPY_FILE ${WORK}/out.txt ${want})
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/out.txt ${want}
                  RESULT_VARIABLE differ)
  if(differ)
    file(COPY_FILE ${WORK}/out.txt ${WORK}/${name})
    set(failures "${failures}\n  ${name}: ${WORK}/${name} differs from ${want} ${err}"
        PARENT_SCOPE)
  endif()
endfunction()

# PART chooses what runs: rewrite of every exchange file, rewritep of two,
# draw of every table into the ANSI one and of two tables into the others.
file(GLOB exchanges RELATIVE ${CORPUS} ${CORPUS}/exchange_*.txt)
file(GLOB tables RELATIVE ${CORPUS} ${CORPUS}/table_*.csv)
if(PART STREQUAL "rewrite")
  foreach(e IN LISTS exchanges)
    get_filename_component(stem ${e} NAME_WE)
    run(rewrite_${stem}.txt ${e} rewrite)
  endforeach()
elseif(PART STREQUAL "rewritep")
  foreach(stem exchange_cp932 exchange_utf16le)
    run(rewritep_${stem}.txt ${stem}.txt rewritep)
  endforeach()
else()
  set(draws "")
  foreach(t IN LISTS tables)
    list(APPEND draws "${t}|exchange_cp932.txt")
  endforeach()
  list(APPEND draws "table_utf16le.csv|exchange_utf8.txt" "table_cp932.csv|exchange_utf16be.txt")
  foreach(d IN LISTS draws)
    string(REPLACE "|" ";" d "${d}")
    list(GET d 0 t)
    list(GET d 1 e)
    get_filename_component(stem ${t} NAME_WE)
    get_filename_component(estem ${e} NAME_WE)
    run(draw_${stem}_${estem}.txt ${e} draw --table ${CORPUS}/${t} --margins 1,1,1,1)
  endforeach()
endif()
if(failures)
  message(FATAL_ERROR "outputs differ:${failures}")
endif()
