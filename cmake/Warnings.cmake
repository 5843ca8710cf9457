# Every target of ours is built with the same strict warnings.
add_compile_options(-Wall -Wextra -Werror)

# GCC 12's inliner reports overflows and overlaps inside the standard library's vector and string
# code at -O2 and above that cannot happen (for example in the message builders). Optimised
# builds leave those two checks out and keep the neighbouring ones as warnings, so a release build
# neither fails nor floods its log; debug builds keep every check as an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-stringop-overflow;-Wno-restrict;-Wno-error=array-bounds;-Wno-error=stringop-overread>")
endif()
