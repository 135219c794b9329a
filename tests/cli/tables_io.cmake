# Tables in and out of q362cli.
#  roundtrip: a CSV with blanks, commas, quotes and empty cells, drawn into an
#    empty drawing and extracted again, gives its own bytes back.
#  encodings: one table in every encoding, from a file and from standard
#    input, draws the same drawing.
# Variables: CLI, EMULATOR ("|"-separated), SOURCE, WORK, PART.
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(command ${CLI})
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(command ${emulator} ${CLI})
endif()
set(ENV{Q362_LANG} en)

function(run)
  cmake_parse_arguments(R "" "INPUT" "ARGS" ${ARGN})
  set(input "")
  if(R_INPUT)
    set(input INPUT_FILE ${R_INPUT})
  endif()
  execute_process(COMMAND ${command} ${R_ARGS} ${input} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "q362cli ${R_ARGS}: exit code ${rc}\n${err}")
  endif()
endfunction()

function(same a b what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${what}: ${a} differs from ${b}")
  endif()
endfunction()

if(PART STREQUAL "roundtrip")
  set(table ${SOURCE}/tests/fixtures/cli/roundtrip/table.csv)
  run(ARGS draw --new --exchange ${WORK}/JWC_TEMP.TXT --table ${table})
  run(ARGS extract --exchange ${WORK}/JWC_TEMP.TXT --out ${WORK}/first.csv)
  same(${WORK}/first.csv ${table} "extract of the drawn table")
  # Standard output: the same table without the byte-order mark.
  execute_process(COMMAND ${command} extract --exchange ${WORK}/JWC_TEMP.TXT
                  OUTPUT_FILE ${WORK}/stdout.csv RESULT_VARIABLE rc)
  file(READ ${table} want HEX)
  file(READ ${WORK}/stdout.csv got HEX)
  string(SUBSTRING "${want}" 6 -1 want)  # without EF BB BF
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "extract to standard output: not the table without its mark")
  endif()
  # And once more from the extracted file.
  run(ARGS draw --new --exchange ${WORK}/second.TXT --table ${WORK}/first.csv)
  run(ARGS extract --exchange ${WORK}/second.TXT --out ${WORK}/second.csv)
  same(${WORK}/second.csv ${table} "extract of the table drawn from the extracted CSV")
else()
  set(dir ${SOURCE}/tests/fixtures/cli/encodings)
  set(host ${SOURCE}/examples/JWC_TEMP.TXT)
  run(ARGS draw --exchange ${host} --table ${dir}/utf8_bom.csv --out ${WORK}/reference.txt)
  foreach(name utf8_bom utf8 cp932 utf16le)
    run(ARGS draw --exchange ${host} --table ${dir}/${name}.csv --out ${WORK}/file_${name}.txt)
    same(${WORK}/file_${name}.txt ${WORK}/reference.txt "${name}.csv as a file")
    run(ARGS draw --exchange ${host} --table - --out ${WORK}/stdin_${name}.txt
        INPUT ${dir}/${name}.csv)
    same(${WORK}/stdin_${name}.txt ${WORK}/reference.txt "${name}.csv on standard input")
  endforeach()
endif()
