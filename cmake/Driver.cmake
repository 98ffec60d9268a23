# zo_add_driver_library(<target> <WindowsFileName> SOURCES ... [LIBS ...])
# A deliverable: an ELF shared object that keeps its Windows file name ("VZUUQX64.dll")
# and sits in the build's driver directory. Only symbols marked as exports are visible;
# it links the platform library dynamically and never another deliverable.
function(zo_add_driver_library target filename)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  get_filename_component(_stem ${filename} NAME_WE)
  get_filename_component(_ext ${filename} EXT)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${_stem} SUFFIX ${_ext}
    LIBRARY_OUTPUT_DIRECTORY ${ZO_DRIVER_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE platform ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()

# zo_add_test(<name> SOURCES ... [LIBS ...]): one GoogleTest program registered with CTest.
function(zo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE platform platform_testsupport GTest::gtest ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZO_DRIVER_BUILD_DIR=${ZO_DRIVER_DIR}")
endfunction()
