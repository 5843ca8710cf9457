# Fails unless the library's dynamic symbol table defines exactly the four entry points.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" names "${table}")
string(REPLACE "\n" "" names "${names}")
list(SORT names)
if(NOT names STREQUAL "receive;startReceive;startReceiveMC;stopReceive")
  message(FATAL_ERROR "Exported: ${names}")
endif()
