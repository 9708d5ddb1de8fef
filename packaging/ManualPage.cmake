# cmake -DPROGRAM=<name> -DSECTION=<n> -DSUMMARY=<what it is> -DVERSION=<v> -DOUTPUT=<page.gz>
#       -DCOMMAND=<program printing its --help>;<its arguments> -P ManualPage.cmake
# Writes a manual page whose text is the program's --help, line for line: the page and the help
# cannot disagree. The lines are kept as they are (no filling, no hyphenation), so the page shows
# the help's tables as it does; the name line gives the page its whatis entry.
foreach(required PROGRAM SECTION SUMMARY VERSION OUTPUT COMMAND)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ManualPage.cmake needs -D${required}=...")
  endif()
endforeach()

execute_process(COMMAND ${COMMAND} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${failed})")
endif()

# Roff: a backslash is \e, a hyphen \- (a minus, so that options copy as typed), and a line that
# begins with a dot or an apostrophe would be a request: \& before it.
function(roffText text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

roffText("${help}" body)
roffText("${SUMMARY}" summary)
string(TOUPPER "${PROGRAM}" title)
string(REPLACE "-" "\\-" name "${PROGRAM}")
if(SECTION STREQUAL "6")
  set(manual "Games Manual")
else()
  set(manual "User Commands")
endif()
string(TIMESTAMP month "%B %Y" UTC) # SOURCE_DATE_EPOCH, when set
file(WRITE "${OUTPUT}.tmp" ".TH ${title} ${SECTION} \"${month}\" \"Vurkel ${VERSION}\" \"${manual}\"
.SH NAME
${name} \\- ${summary}
.SH DESCRIPTION
.nh
.nf
${body}.fi
")
execute_process(COMMAND gzip -9 -n -c "${OUTPUT}.tmp" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUTPUT}.tmp")
if(failed)
  message(FATAL_ERROR "gzip could not compress ${OUTPUT}")
endif()
