# The build's declared target graph, written at each configure to
# <build>/zo-target-graph.txt for the include check (scripts/check-include-deps.py): for every
# target of the build its type, source folder and sources, the include folders it declares
# itself (not those it receives from what it links), the targets it links, and ZO_TEST_CODE ON
# for test code (zo_test_code; scripts/check-gcc-front-end.py leaves it out). One line a
# property: "<target>\t<property>\t<value;value;...>".
function(_zo_graph_targets_of dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _zo_graph_targets_of(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(zo_write_target_graph)
  _zo_graph_targets_of(${CMAKE_SOURCE_DIR} _targets)
  set(_text "")
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "UTILITY")
      continue()
    endif()
    string(APPEND _text "${_t}\tTYPE\t${_type}\n")
    set(_props SOURCE_DIR INTERFACE_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND _props SOURCES INCLUDE_DIRECTORIES LINK_LIBRARIES ZO_TEST_CODE)
    endif()
    foreach(_p ${_props})
      get_target_property(_v ${_t} ${_p})
      if(_v)
        string(REPLACE "\n" " " _v "${_v}")
        string(APPEND _text "${_t}\t${_p}\t${_v}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/zo-target-graph.txt "${_text}")
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zo_write_target_graph)
