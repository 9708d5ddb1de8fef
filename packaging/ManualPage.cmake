# cmake -DPROGRAM=<name> -DSECTION=<n> -DSUMMARY=<what it is> -DVERSION=<v> -DDATE=<yyyy-mm-dd>
#       -DMAKER=<vurkel-manual-page> -DPAGE_TEXT=<packaging/man/name.txt> -DDATA=<installed data folder>
#       -DDOC=<installed doc folder> -DOUTPUT=<page.gz>
#       -DCOMMAND=<program printing its --help>;<its arguments> -P ManualPage.cmake
# Writes a program's manual page from its --help (ManualPage.cpp says how), with the page's own
# FILES, ENVIRONMENT and SEE ALSO, in which @DATA@ and @DOC@ name the installed folders.
cmake_policy(SET CMP0053 NEW)
foreach(required PROGRAM SECTION SUMMARY VERSION DATE MAKER PAGE_TEXT DATA DOC OUTPUT COMMAND)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ManualPage.cmake needs -D${required}=...")
  endif()
endforeach()

execute_process(COMMAND ${COMMAND} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${failed})")
endif()
file(WRITE "${OUTPUT}.help" "${help}")
file(READ "${PAGE_TEXT}" own)
string(REPLACE "@DATA@" "${DATA}" own "${own}")
string(REPLACE "@DOC@" "${DOC}" own "${own}")
file(WRITE "${OUTPUT}.own" "${own}")
execute_process(COMMAND "${MAKER}" "${PROGRAM}" "${SECTION}" "${SUMMARY}" "${VERSION}" "${DATE}"
    "${OUTPUT}.help" "${OUTPUT}.own"
  OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE failed)
file(REMOVE "${OUTPUT}.help" "${OUTPUT}.own")
if(failed)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "the manual page of ${PROGRAM} could not be made")
endif()
execute_process(COMMAND gzip -9 -n -c "${OUTPUT}.tmp" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUTPUT}.tmp")
if(failed)
  message(FATAL_ERROR "gzip could not compress ${OUTPUT}")
endif()
