# q362cli extract --format xlsx on a drawn table with merged cells, lines in a
# cell, alignment and numbers; the workbook is checked by opening it with
# openpyxl (xlsx_check.py) and, where LibreOffice is installed, by its own CSV
# of the sheet (expected_libreoffice.csv). Also: the output is written atomically over an
# old file, and the same drawing gives the same bytes twice.
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(command ${CLI})
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(command ${emulator} ${CLI})
endif()
file(WRITE ${WORK}/table.xlsx "an old file")
foreach(out table.xlsx again.xlsx)
  execute_process(COMMAND ${command} extract --exchange ${CASE}/exchange.txt --format xlsx
                          --out ${WORK}/${out}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "extract --format xlsx: exit code ${rc}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/table.xlsx ${WORK}/again.xlsx
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the same table gave different workbooks")
endif()
execute_process(COMMAND ${PYTHON} ${CHECK} ${WORK}/table.xlsx ${CASE}/expected.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 77)
  message("SKIP: openpyxl is missing")
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the workbook is not what the drawing shows:\n${out}${err}")
endif()
if(SOFFICE)
  execute_process(COMMAND ${SOFFICE} --headless -env:UserInstallation=file://${WORK}/lo
                          --convert-to "csv:Text - txt - csv (StarCalc):44,34,76" --outdir ${WORK}
                          ${WORK}/table.xlsx
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 240)
  file(READ ${WORK}/table.csv got)
  file(READ ${CASE}/expected_libreoffice.csv want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "LibreOffice shows other cells:\n${got}\nexpected:\n${want}")
  endif()
endif()
