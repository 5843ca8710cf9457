# quadctl_core_library(<name> DIR <folder> SOURCES <files> [DEPS <libraries>] [QT])
#
# A static library: one folder, one library. DIR is the folder under the repository root
# ("controller/config", "apps/quadctl-cli"). Its public include root holds links to the folder's
# own headers, every *.h of it, reached as "<DIR without controller/>/<header>" ("config/ini_file.h",
# "apps/quadctl-cli/cli_options.h"). A file of the library therefore sees its own headers and
# those of the libraries in DEPS and nothing else: an include against the one-way order of the
# layers fails to compile, and no library can reach a program's headers unless it links the
# program's library, which only that program and its tests do.
# QT keeps moc on for the Qt libraries; the plain ones are built without it.
function(quadctl_core_library name)
  cmake_parse_arguments(ARG "QT" "DIR" "SOURCES;DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/${ARG_DIR})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "quadctl_core_library(${name}): no folder ${ARG_DIR}")
  endif()
  string(REGEX REPLACE "^controller/" "" prefix ${ARG_DIR})
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  foreach(header IN LISTS headers)
    get_filename_component(file_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${prefix}/${file_name} SYMBOLIC)
  endforeach()
  list(TRANSFORM ARG_SOURCES PREPEND ${dir}/)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(NOT ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()
