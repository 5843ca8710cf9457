# Every target of ours is built with the same strict warnings.
add_compile_options(-Wall -Wextra -Werror)

# GCC 12's inliner reports overflows and overlaps inside the standard library's vector and string
# code at -O2 and above that cannot happen (for example in the message builders). In optimised
# builds they stay warnings, so a release build does not fail on them; debug builds keep them
# as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-error=stringop-overflow;-Wno-error=restrict;-Wno-error=array-bounds;-Wno-error=stringop-overread>")
endif()
