# The mistakes users make on the command line, one case a row: each must end
# with its exit code and a message that says what is wrong, and leave every
# file as it was (no file changed, none created).
# Variables: CLI, EMULATOR ("|"-separated), SOURCE (the source tree), WORK.
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
set(command ${CLI})
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(command ${emulator} ${CLI})
endif()
set(ENV{Q362_LANG} en)

set(M ${SOURCE}/tests/fixtures/cli/mistakes)
file(COPY_FILE ${SOURCE}/examples/JWC_TEMP.TXT ${WORK}/JWC_TEMP.TXT)
file(COPY_FILE ${SOURCE}/examples/sample_table.csv ${WORK}/table.csv)
foreach(f book.xlsx utf16_nomark.csv table.pdf)
  file(COPY_FILE ${M}/${f} ${WORK}/${f})
endforeach()

# What the folder holds before: every file with its hash.
function(snapshot var)
  file(GLOB_RECURSE files RELATIVE ${WORK} LIST_DIRECTORIES true ${WORK}/*)
  list(SORT files)
  set(out "")
  foreach(f IN LISTS files)
    if(IS_DIRECTORY ${WORK}/${f})
      string(APPEND out "${f}/\n")
    else()
      file(SHA256 ${WORK}/${f} h)
      string(APPEND out "${f} ${h}\n")
    endif()
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
snapshot(before)

set(failures "")
# case(NAME RC "MESSAGE" ARGS...): @W@ in an argument is the work folder.
function(case name want_rc want_message)
  set(args "")
  foreach(a IN LISTS ARGN)
    string(REPLACE "@W@" "${WORK}" a "${a}")
    list(APPEND args "${a}")
  endforeach()
  string(REPLACE "@W@" "${WORK}" want_message "${want_message}")
  execute_process(COMMAND ${command} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(problems "")
  if(NOT rc STREQUAL want_rc)
    string(APPEND problems " exit code ${rc}, expected ${want_rc};")
  endif()
  string(FIND "${err}" "${want_message}" at)
  if(at EQUAL -1)
    string(APPEND problems " the message lacks '${want_message}';")
  endif()
  snapshot(after)
  if(NOT after STREQUAL before)
    string(APPEND problems " files changed:\n${after};")
  endif()
  if(problems)
    set(failures "${failures}\n  ${name}:${problems}\n    stderr: ${err}" PARENT_SCOPE)
  endif()
endfunction()

set(X @W@/JWC_TEMP.TXT)
set(T @W@/table.csv)
# --- the exchange file (only draw, which also takes a table, asks whether the two were swapped) ---
case(swapped 2 "does not look like an exchange file (no line in it is one); are --exchange and --table swapped?"
     draw --exchange ${T} --table ${X})
case(typo 2 "no exchange file '@W@/JWC_TEMP.TX'; check the path, or give --new"
     draw --exchange @W@/JWC_TEMP.TX --table ${T})
case(folder_exchange 2 "is a folder" draw --exchange @W@/folder --table ${T})
case(rewrite_swapped 2 "does not look like an exchange file (no line in it is one); nothing written"
     rewrite --exchange ${T})
case(preview_swapped 2 "does not look like an exchange file (no line in it is one); nothing written"
     preview --exchange ${T} --svg @W@/out.svg)
case(preview_host_table 2 "does not look like an exchange file (no line in it is one); nothing written"
     preview --exchange ${X} --host ${T} --svg @W@/out.svg)
case(preview_host_typo 2 "no exchange file '@W@/JWC_TEMP.TX'"
     preview --exchange ${X} --host @W@/JWC_TEMP.TX --svg @W@/out.svg)
case(extract_swapped 2 "does not look like an exchange file" extract --exchange ${T})
case(extract_folder 2 "is a folder" extract --exchange @W@/folder)
# --- the table ---
case(folder_table 2 "is a folder" draw --exchange ${X} --table @W@/folder)
case(zip_table 2 "book.xlsx" draw --exchange ${X} --table @W@/book.xlsx)
case(nul_table 2 "NUL" draw --exchange ${X} --table @W@/utf16_nomark.csv)
case(pdf_table 2 "a PDF file" draw --exchange ${X} --table @W@/table.pdf)
case(missing_table 2 "cannot read the table file" draw --exchange ${X} --table @W@/none.csv)
# --- the output ---
case(folder_out 2 "is a folder" draw --exchange ${X} --table ${T} --out @W@/folder)
case(folder_svg 2 "is a folder" preview --exchange ${X} --svg @W@/folder)
case(folder_extract_out 2 "is a folder" extract --exchange ${X} --out @W@/folder)
# --- margins ---
case(margins_text 2 "--margins: 'a' is not a number" draw --exchange ${X} --table ${T} --margins a,1,1,1)
case(margins_unit 2 "'1.5mm' is not a number" draw --exchange ${X} --table ${T} --margins 1.5mm,1,1,1)
case(margins_inf 2 "'inf' is not a number" draw --exchange ${X} --table ${T} --margins 1,inf,1,1)
case(margins_empty 2 "'' is not a number" draw --exchange ${X} --table ${T} --margins 1,,1,1)
case(margins_huge 2 "1e300 is beyond" draw --exchange ${X} --table ${T} --margins 1,1,1,1e300)
case(margins_negative_huge 2 "-1001 is beyond" draw --exchange ${X} --table ${T} --margins=-1001,0,0,0)
case(margins_three 2 "--margins needs four values" draw --exchange ${X} --table ${T} --margins 1,2,3)
case(unknown_option 2 "unknown option '--margin'" draw --exchange ${X} --table ${T} --margin 1,1,1,1)

if(failures)
  message(FATAL_ERROR "mistakes not refused as they should be:${failures}")
endif()

# Full-width digits, point and minus are numbers: the same drawing as ASCII.
function(draw_to out margins)
  string(REPLACE "@W@" "${WORK}" x "${X}")
  string(REPLACE "@W@" "${WORK}" t "${T}")
  execute_process(COMMAND ${command} draw --exchange ${x} --table ${t} "--margins=${margins}"
                          --out ${WORK}/${out} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "--margins=${margins}: exit code ${rc}: ${err}")
  endif()
endfunction()
draw_to(ascii.txt "-1.5,1,1000,0")
draw_to(wide.txt "－１．５，１，１０００，０")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/ascii.txt ${WORK}/wide.txt
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "full-width margins draw otherwise than ASCII ones")
endif()
