# Fails unless the DLL is of the object FORMAT its host loads (pei-i386, pei-x86-64), exports
# exactly the four entry points, undecorated, and needs nothing but system DLLs.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
if(NOT dump MATCHES "file format ${FORMAT}\n")
  message(FATAL_ERROR "Not a ${FORMAT} file: ${LIBRARY}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)"
       table "${dump}")
string(REGEX MATCHALL "\\] [^\n]+" exports "${CMAKE_MATCH_1}")
string(REPLACE "] " "" exports "${exports}")
list(SORT exports)
if(NOT exports STREQUAL "receive;startReceive;startReceiveMC;stopReceive")
  message(FATAL_ERROR "Exported: ${exports}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
string(REPLACE "DLL Name: " "" imports "${imports}")
foreach(dll IN LISTS imports)
  string(TOUPPER "${dll}" upper)
  if(NOT upper MATCHES "^(KERNEL32|WS2_32|MSVCRT|ADVAPI32|API-MS-WIN-CRT-.*|UCRTBASE)\\.DLL$")
    message(FATAL_ERROR "Needs a non-system DLL: ${dll}")
  endif()
endforeach()
message(STATUS "Exports: ${exports}; imports: ${imports}")
