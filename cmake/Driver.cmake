# zo_add_driver_library(<target> <WindowsFileName> DESCRIPTION <text> SOURCES ... [LIBS ...])
# A deliverable: an ELF shared object that keeps its Windows file name ("VZUUQX64.dll")
# and sits in the build's driver directory. Only symbols marked as exports are visible;
# it links the platform library dynamically and never another deliverable. Its version
# resource carries the build's driver version.
function(zo_add_driver_library target filename)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  get_filename_component(_stem ${filename} NAME_WE)
  get_filename_component(_ext ${filename} EXT)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${_stem} SUFFIX ${_ext}
    LIBRARY_OUTPUT_DIRECTORY ${ZO_DRIVER_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE platform ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)

  set(ZO_VERSION_FILE ${filename})
  set(ZO_VERSION_STEM ${_stem})
  set(ZO_VERSION_DESCRIPTION "${ARG_DESCRIPTION}")
  string(REPLACE "." "," ZO_VERSION_COMMAS ${ZO_DRIVER_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  zo_add_resources(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()

# zo_add_test(<name> SOURCES ... [LIBS ...]): one GoogleTest program registered with CTest,
# compiled as test code (zo_test_code). Programs named in ZO_SANITIZER_TESTS carry the CTest
# label "sanitizer": the instrumented build runs them (scripts/fuzz.sh).
function(zo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE platform platform_testsupport GTest::gtest ${ARG_LIBS})
  zo_test_code(${name})
  set(_labels "")
  if(name IN_LIST ZO_SANITIZER_TESTS)
    set(_labels LABELS sanitizer)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZO_DRIVER_BUILD_DIR=${ZO_DRIVER_DIR}" ${_labels})
endfunction()

# Test code: the test programs, the fixtures and doubles they share, and the modules they
# load. It is compiled with ZO_TEST_COMPILE_OPTIONS whatever the build type (the libraries
# keep theirs), and programs and object or static libraries of test code share one
# precompiled header of GoogleTest and the standard headers tests use most, made once for
# programs (zo_test_pch) and once for position-independent code (zo_test_pch_pic).
set(_zo_test_options "-O0;-g0")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_zo_test_options "")
endif()
set(ZO_TEST_COMPILE_OPTIONS "${_zo_test_options}" CACHE STRING
  "Compile options of test code, after the build type's (default -O0;-g0, none for Debug)")
set(ZO_TEST_PRECOMPILED_HEADERS <gtest/gtest.h> <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <set> <sstream> <string> <utility> <vector>)

add_executable(zo_test_pch ${CMAKE_SOURCE_DIR}/cmake/TestPch.cpp)
add_library(zo_test_pch_pic OBJECT ${CMAKE_SOURCE_DIR}/cmake/TestPch.cpp)
foreach(_pch zo_test_pch zo_test_pch_pic)
  target_link_libraries(${_pch} PRIVATE GTest::gtest)
  target_compile_options(${_pch} PRIVATE ${ZO_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${_pch} PRIVATE ${ZO_TEST_PRECOMPILED_HEADERS})
endforeach()

# zo_test_code(<target>...): compiles the targets as test code. Modules that tests load
# (shared libraries) and code with hidden symbols take the options only: clang refuses a
# precompiled header made with other visibility.
function(zo_test_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${ZO_TEST_COMPILE_OPTIONS})
    get_target_property(_type ${target} TYPE)
    get_target_property(_visibility ${target} CXX_VISIBILITY_PRESET)
    # The header holds GoogleTest, so its users take GoogleTest's definitions.
    if(_type STREQUAL "EXECUTABLE" AND NOT _visibility)
      target_link_libraries(${target} PRIVATE GTest::gtest)
      target_precompile_headers(${target} REUSE_FROM zo_test_pch)
    elseif(_type MATCHES "^(OBJECT|STATIC)_LIBRARY$" AND NOT _visibility)
      target_link_libraries(${target} PRIVATE GTest::gtest)
      target_precompile_headers(${target} REUSE_FROM zo_test_pch_pic)
    endif()
  endforeach()
endfunction()

# Resources of our libraries are linked in as an assembler source that includes the blob.
enable_language(ASM)

# zo_add_resources(<target> <script.rc>)
# Compiles the resource script with rescomp at build time and links the blob into the
# target's ".rsrc" section (format: platform/include/platform/resformat.h). The target is
# relinked when the script, a file it includes, or the compiler changes.
function(zo_add_resources target script)
  get_filename_component(_script "${script}" ABSOLUTE)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_rsrc)
  set(_blob ${_dir}/resources.bin)
  set(_asm ${_dir}/resources.S)
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(OUTPUT ${_blob}
    COMMAND zo_rescomp ${_script} ${_blob} ${_blob}.d
    DEPENDS zo_rescomp ${_script}
    DEPFILE ${_blob}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  file(CONFIGURE OUTPUT ${_asm} CONTENT
"\t.section .rsrc,\"a\",@progbits\n\t.balign 8\n\t.incbin \"${_blob}\"\n\t.section .note.GNU-stack,\"\",@progbits\n")
  set_source_files_properties(${_asm} PROPERTIES OBJECT_DEPENDS ${_blob})
  target_sources(${target} PRIVATE ${_asm})
endfunction()

# zo_add_shared_declarations(<target>)
# Declarations that one library owns and other libraries read (interfaces, record layouts):
# an interface target over the calling folder, whose headers live in a subfolder named for
# the owner and are included by it ("fsmain/DriverSettingsLayout.h"). Libraries link the
# target instead of putting the owner's whole folder on their include path.
function(zo_add_shared_declarations target)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
