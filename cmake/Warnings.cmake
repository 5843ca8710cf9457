# Every target of ours is built with the same strict warnings.
add_compile_options(-Wall -Wextra -Werror)
