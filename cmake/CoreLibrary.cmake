# quadctl_core_library(<name> DIR <folder under controller/> SOURCES <files>
#                      [HEADERS_MATCHING <regex>] [HEADERS_EXCLUDING <regex>]
#                      [DEPS <libraries>] [QT])
#
# A static library of the controller. Its public include root holds links to its own headers
# only (the *.h of DIR, filtered by the two regular expressions on the file name), reached as
# "<DIR>/<header>". A file of the library therefore sees its own headers and those of the
# libraries in DEPS and nothing else: an include against the one-way order of the layers
# (link -> measuring, status, config -> protocol -> common; status -> config) fails to compile.
# QT keeps moc on for the Qt libraries; the plain ones are built without it.
function(quadctl_core_library name)
  cmake_parse_arguments(ARG "QT" "DIR;HEADERS_MATCHING;HEADERS_EXCLUDING" "SOURCES;DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/controller/${ARG_DIR})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "quadctl_core_library(${name}): no folder controller/${ARG_DIR}")
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${ARG_DIR})
  foreach(header IN LISTS headers)
    get_filename_component(file_name ${header} NAME)
    if(ARG_HEADERS_MATCHING AND NOT file_name MATCHES "${ARG_HEADERS_MATCHING}")
      continue()
    endif()
    if(ARG_HEADERS_EXCLUDING AND file_name MATCHES "${ARG_HEADERS_EXCLUDING}")
      continue()
    endif()
    file(CREATE_LINK ${header} ${root}/${ARG_DIR}/${file_name} SYMBOLIC)
  endforeach()
  list(TRANSFORM ARG_SOURCES PREPEND ${dir}/)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(NOT ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()
