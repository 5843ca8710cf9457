# Compiles `#include "<HEADER>"` with the include roots INCLUDES. EXPECTED "allowed": it must
# compile; "refused": the compiler must fail because it cannot find that header.
# The probe is named after the case, not the header alone: cases run in parallel, and two
# libraries may probe the same header.
string(MAKE_C_IDENTIFIER "${CASE}" probe)
set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_probe_${probe}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${CXX} ${flags} ${source} RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE ${source})
if(EXPECTED STREQUAL "allowed" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should compile here:\n${errors}")
endif()
if(EXPECTED STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled, but this library must not see it")
  endif()
  if(NOT errors MATCHES "${HEADER}: No such file")
    message(FATAL_ERROR "${HEADER} failed for another reason:\n${errors}")
  endif()
endif()
