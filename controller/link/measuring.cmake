# The measuring window's behaviour over the controller core (plain C++, no Qt).
if(NOT TARGET quadctl_link)
  return()
endif()
add_library(quadctl_measuring_control STATIC ${CMAKE_CURRENT_LIST_DIR}/measuring_control.cpp)
target_include_directories(quadctl_measuring_control PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_measuring_control PUBLIC quadctl_link quadctl_status
                                                       quadctl_measuring)
