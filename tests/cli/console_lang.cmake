# Messages in the user's language: with a Japanese locale and no Q362_LANG,
# q362cli speaks Japanese. Redirected, the Windows build writes its messages
# in the console's code page (932 for a Japanese Windows, as Wine gives it
# with a Japanese locale); other builds write UTF-8.
# Variables: CLI, EMULATOR ("|"-separated), WORK.
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(command ${CLI})
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(command ${emulator} ${CLI})
endif()
# Any value other than ja or en means the user's own language (the test
# runner under Wine sets en when the variable is unset).
set(ENV{Q362_LANG} auto)
unset(ENV{LC_MESSAGES})
set(ENV{LC_ALL} ja_JP.UTF-8)
set(ENV{LANG} ja_JP.UTF-8)

# "何も書き出していません" (nothing written) and "終了コード:" (exit codes).
if(EMULATOR)
  set(nothing_written 89bd82e08f9182ab8f6f82b582c482a282dc82b982f1)
  set(exit_codes 8f4997b98352815b83683a)
else()
  set(nothing_written e4bd95e38282e69bb8e3818de587bae38197e381a6e38184e381bee3819be38293)
  set(exit_codes e7b582e4ba86e382b3e383bce383893a)
endif()

function(expect what file hex)
  file(READ ${file} got HEX)
  string(FIND "${got}" "${hex}" at)
  if(at EQUAL -1)
    file(READ ${file} text)
    message(FATAL_ERROR "${what}: not the Japanese expected (${hex}):\n${text}\n${got}")
  endif()
endfunction()

execute_process(COMMAND ${command} draw --exchange ${WORK}/none.TXT --table ${WORK}/none.csv
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_FILE ${WORK}/stderr.txt)
if(NOT rc STREQUAL "2")
  message(FATAL_ERROR "draw without files: exit code ${rc}")
endif()
expect("the refusal on standard error" ${WORK}/stderr.txt ${nothing_written})

execute_process(COMMAND ${command} --help RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/help.txt)
expect("the help on standard output" ${WORK}/help.txt ${exit_codes})
