# zo_add_driver_library(<target> <WindowsFileName> DESCRIPTION <text> SOURCES ... [LIBS ...])
# A deliverable: an ELF shared object that keeps its Windows file name ("VZUUQX64.dll")
# and sits in the build's driver directory. Only symbols marked as exports are visible;
# it links the platform library dynamically and never another deliverable. Its version
# resource carries the build's driver version; RESOURCES names a resource script of the library's
# own, compiled with it.
function(zo_add_driver_library target filename)
  cmake_parse_arguments(ARG "" "DESCRIPTION;RESOURCES" "SOURCES;LIBS" ${ARGN})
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
  if(ARG_RESOURCES)
    # The library's own resource script follows its version resource in one script.
    configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_only.rc @ONLY)
    file(READ ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_only.rc _version)
    # The library's script may name files of the build (@VARIABLE@ of the calling folder).
    configure_file(${ARG_RESOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${target}_own.rc @ONLY)
    file(READ ${CMAKE_CURRENT_BINARY_DIR}/${target}_own.rc _own)
    string(REPLACE "@" "@AT@" _version "${_version}\n${_own}")
    set(AT "@")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc CONTENT "${_version}" @ONLY)
  else()
    configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  endif()
  zo_add_resources(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()

# How CTest runs the GoogleTest tests of a test program: 0, one CTest test per GoogleTest test,
# each its own process (the default: `ctest -R <Suite.Test>` runs one test); a number n, one
# CTest test per n consecutive tests of a program, "<program>.batch<k>", each one process
# (cmake/TestBatches.cmake). The test command's presets ("ci", "instrumented") batch: most tests
# take less time than the start of their process, above all in the instrumented build.
set(ZO_CTEST_BATCH 0 CACHE STRING
  "GoogleTest tests per CTest test (0: each test alone; n: batches of n tests, one process each)")

# zo_add_test(<name> SOURCES ... [LIBS ...]): one GoogleTest program registered with CTest,
# compiled as test code (zo_test_code). Programs named in ZO_SANITIZER_TESTS carry the CTest
# label "sanitizer": the instrumented build runs them (scripts/fuzz.sh).
function(zo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE platform platform_testsupport GTest::gtest ${ARG_LIBS})
  zo_test_code(${name})
  set(_labels "")
  set(_label "")
  if(name IN_LIST ZO_SANITIZER_TESTS)
    set(_labels LABELS sanitizer)
    set(_label sanitizer)
  endif()
  if(ZO_CTEST_BATCH GREATER 0)
    # Listed after each link, as gtest_discover_tests lists them; the include file reads the
    # list when CTest starts.
    set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DNAME=${name} -DCTEST_FILE=${_tests}
        -DBATCH=${ZO_CTEST_BATCH} -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
        -DENVIRONMENT=ZO_DRIVER_BUILD_DIR=${ZO_DRIVER_DIR} -DLABELS=${_label} -DTIMEOUT=60
        -P ${CMAKE_SOURCE_DIR}/cmake/TestBatches.cmake
      BYPRODUCTS ${_tests}
      VERBATIM)
    set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${_include} "if(EXISTS \"${_tests}\")\n  include(\"${_tests}\")\nelse()\n"
      "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ZO_DRIVER_BUILD_DIR=${ZO_DRIVER_DIR}" ${_labels})
  endif()
endfunction()

# Test code: the test programs, the fixtures and doubles they share, and the modules they
# load. It is compiled with ZO_TEST_COMPILE_OPTIONS whatever the build type (the libraries
# keep theirs): without optimisation and debug information it compiles in about half the time.
set(_zo_test_options "-O0;-g0")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_zo_test_options "")
endif()
set(ZO_TEST_COMPILE_OPTIONS "${_zo_test_options}" CACHE STRING
  "Compile options of test code, after the build type's (default -O0;-g0, none for Debug)")
# In the instrumented build (ZO_FUZZ) test code is compiled without the sanitizers and
# libFuzzer's coverage: they are there to check the driver's code, which stays instrumented
# (a library reading past a buffer a test made is still caught: the sanitizer's allocator
# guards every block of the process), and nothing fuzzes test code. A test program's own
# sources then compile in about three fifths of the time; the tests run as fast as before
# (their time goes to the instrumented libraries).
set(_zo_test_code_options ${ZO_TEST_COMPILE_OPTIONS})
if(ZO_FUZZ)
  list(APPEND _zo_test_code_options -fno-sanitize=address,undefined,fuzzer-no-link)
endif()

# Precompiled headers: most of a source's compile time goes to the standard headers (and
# GoogleTest's). Test code shares one precompiled header of GoogleTest and the standard
# headers tests use most; with clang every other C++ target (libraries, tools, fuzz targets,
# benchmarks) one of the standard headers the libraries use most (g++ 12 reports false
# array-bounds warnings inside the standard headers of a precompiled header when it
# optimises, so with g++ only test code, compiled without optimisation, has one). Each is made
# once for each kind of code that can use it: clang refuses a header made with other options,
# for one position-independent code or hidden symbols. With a compiler launcher (ccache) they
# only stand in the cache's way, so they are off then.
set(_zo_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_zo_pch_default OFF)
endif()
option(ZO_PRECOMPILED_HEADERS "Precompiled headers (off by default with a compiler launcher)" ${_zo_pch_default})
# The g++ check of the test command (preset "gcc-front-end", scripts/check-gcc-front-end.py)
# compiles without optimising (-fsyntax-only), where g++'s false warnings inside a precompiled
# header do not arise: there the libraries take their precompiled header with g++ as well (the
# standard headers are about two thirds of g++'s time on a unity batch of the product's code).
option(ZO_GCC_LIBRARY_PCH "Precompiled headers for every kind of code with g++ (only for checks that do not optimise)" OFF)
set(ZO_TEST_PRECOMPILED_HEADERS <gtest/gtest.h> <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <set> <sstream> <string> <utility> <vector>)
set(ZO_LIBRARY_PRECOMPILED_HEADERS <algorithm> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <map>
  <memory> <mutex> <new> <string> <string_view> <utility> <vector>)

# _zo_pch_kind(<target> <out>): the kind of code of <target> as far as a precompiled header is
# concerned (test code or not, program or library, its symbol visibility).
function(_zo_pch_kind target out)
  get_target_property(_type ${target} TYPE)
  get_target_property(_test ${target} ZO_TEST_CODE)
  get_target_property(_visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(_inlines ${target} VISIBILITY_INLINES_HIDDEN)
  get_target_property(_bench ${target} ZO_BENCHMARK_CODE)
  set(_kind zo_pch)
  if(_test)
    string(APPEND _kind _test)
  elseif(_bench)
    string(APPEND _kind _bench)
  endif()
  if(_type STREQUAL "EXECUTABLE")
    string(APPEND _kind _program)
  endif()
  if(_visibility)
    string(APPEND _kind _${_visibility})
  endif()
  if(_inlines)
    string(APPEND _kind _inlines_hidden)
  endif()
  set(${out} ${_kind} PARENT_SCOPE)
endfunction()

# _zo_pch_donor(<target> <kind>): the target that makes the precompiled header of one kind of
# code, like <target>.
function(_zo_pch_donor target kind)
  get_target_property(_type ${target} TYPE)
  get_target_property(_test ${target} ZO_TEST_CODE)
  get_target_property(_visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(_inlines ${target} VISIBILITY_INLINES_HIDDEN)
  if(_type STREQUAL "EXECUTABLE")
    add_executable(${kind} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/PchDonor.cpp)
  else()
    add_library(${kind} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/PchDonor.cpp)
  endif()
  if(_visibility)
    set_target_properties(${kind} PROPERTIES CXX_VISIBILITY_PRESET ${_visibility})
  endif()
  if(_inlines)
    set_target_properties(${kind} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
  endif()
  get_target_property(_bench ${target} ZO_BENCHMARK_CODE)
  if(_test)
    target_link_libraries(${kind} PRIVATE GTest::gtest)
    target_compile_options(${kind} PRIVATE ${_zo_test_code_options})
    target_precompile_headers(${kind} PRIVATE ${ZO_TEST_PRECOMPILED_HEADERS})
  elseif(_bench)
    target_compile_options(${kind} PRIVATE ${_zo_test_code_options})
    target_precompile_headers(${kind} PRIVATE ${ZO_LIBRARY_PRECOMPILED_HEADERS})
  else()
    target_precompile_headers(${kind} PRIVATE ${ZO_LIBRARY_PRECOMPILED_HEADERS})
  endif()
endfunction()

# zo_test_code(<target>...): compiles the targets as test code.
function(zo_test_code)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES ZO_TEST_CODE ON)
    target_compile_options(${target} PRIVATE ${_zo_test_code_options})
    # Its precompiled header holds GoogleTest, so it takes GoogleTest's definitions.
    get_target_property(_type ${target} TYPE)
    if(NOT _type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      target_link_libraries(${target} PRIVATE GTest::gtest)
    endif()
  endforeach()
endfunction()

# zo_benchmark_code(): in the instrumented build (ZO_FUZZ) the benchmark programs' own sources
# are compiled as test code is (ZO_TEST_COMPILE_OPTIONS, without the sanitizers and libFuzzer's
# coverage): the build keeps them compiling, with clang's warnings as errors, and nothing runs
# them there (they measure the fast build; the g++ check still takes them as the product's
# code). A benchmark program is a program that links Google Benchmark. Called once, at the
# end of the root CMakeLists.txt, before zo_precompile_headers().
function(zo_benchmark_code)
  if(NOT ZO_FUZZ)
    return()
  endif()
  _zo_targets_of(${CMAKE_SOURCE_DIR} _targets)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    get_target_property(_test ${_target} ZO_TEST_CODE)
    if(NOT _type STREQUAL "EXECUTABLE" OR _test)
      continue()
    endif()
    get_target_property(_libs ${_target} LINK_LIBRARIES)
    if("benchmark::benchmark" IN_LIST _libs OR "benchmark::benchmark_main" IN_LIST _libs)
      set_target_properties(${_target} PROPERTIES ZO_BENCHMARK_CODE ON)
      target_compile_options(${_target} PRIVATE ${_zo_test_code_options})
    endif()
  endforeach()
endfunction()

# zo_precompile_headers(): gives the C++ targets of the build their precompiled headers (called
# once, at the end of the root CMakeLists.txt, when every target is known). A kind of code
# with fewer than 8 sources gets none: making the header would cost more than it saves.
function(_zo_targets_of dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _zo_targets_of(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()
# _zo_named_sources(<list file> <out>): "<target>|<absolute path>" for each source of a
# compiled target whose file name the list file names (one a line; lines starting with # are
# comments). A change of the list configures the build again.
function(_zo_named_sources list out)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} _names REGEX "^[^#]")
  _zo_targets_of(${CMAKE_SOURCE_DIR} _targets)
  set(_found)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_sources ${_target} SOURCES)
    get_target_property(_dir ${_target} SOURCE_DIR)
    foreach(_source ${_sources})
      get_filename_component(_name "${_source}" NAME)
      if(_name IN_LIST _names)
        get_filename_component(_path "${_source}" ABSOLUTE BASE_DIR ${_dir})
        list(APPEND _found "${_target}|${_path}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(zo_precompile_headers)
  if(NOT ZO_PRECOMPILED_HEADERS)
    return()
  endif()
  _zo_targets_of(${CMAKE_SOURCE_DIR} _targets)
  set(_users)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    get_target_property(_sources ${_target} SOURCES)
    list(FILTER _sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH _sources _count)
    if(_type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$" AND _count GREATER 0)
      get_target_property(_test ${_target} ZO_TEST_CODE)
      # Modules that tests load are few, small and of their own kind.
      if(_test AND _type MATCHES "^(SHARED|MODULE)_LIBRARY$")
        continue()
      endif()
      if(NOT _test AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT ZO_GCC_LIBRARY_PCH)
        continue()
      endif()
      _zo_pch_kind(${_target} _kind)
      if(NOT DEFINED _sources_${_kind})
        set(_sources_${_kind} 0)
      endif()
      math(EXPR _sources_${_kind} "${_sources_${_kind}} + ${_count}")
      list(APPEND _users ${_target})
    endif()
  endforeach()
  foreach(_target ${_users})
    _zo_pch_kind(${_target} _kind)
    if(_sources_${_kind} LESS 8)
      continue()
    endif()
    if(NOT TARGET ${_kind})
      _zo_pch_donor(${_target} ${_kind})
    endif()
    target_precompile_headers(${_target} REUSE_FROM ${_kind})
  endforeach()
endfunction()

# zo_unity_exclusions(): in a unity build (CMAKE_UNITY_BUILD: the test command's builds), a
# source named in cmake/unity-skip.txt is compiled alone, whatever its folder (called once, at
# the end of the root CMakeLists.txt). A unity build compiles the sources of a target in batches
# of CMAKE_UNITY_BUILD_BATCH_SIZE, each batch one translation unit: the standard, GoogleTest and
# project headers are read and their templates made once per batch instead of once per source.
function(zo_unity_exclusions)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  _zo_named_sources(${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt _found)
  foreach(_entry ${_found})
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _target)
    list(GET _entry 1 _path)
    set_source_files_properties(${_path} TARGET_DIRECTORY ${_target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# zo_hot_sources(): the sources named in cmake/hot-sources.txt are compiled at -O1 where their
# target is compiled without optimisation: test code (ZO_TEST_COMPILE_OPTIONS -O0; the
# product's code keeps its build type's optimisation, -O1 in the instrumented build). Called
# once, at the end of the root CMakeLists.txt. Such a source leaves its unity batch and the
# precompiled header, both made with the target's options.
function(zo_hot_sources)
  if(NOT "-O0" IN_LIST _zo_test_code_options)
    return()
  endif()
  _zo_named_sources(${CMAKE_SOURCE_DIR}/cmake/hot-sources.txt _found)
  foreach(_entry ${_found})
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _target)
    list(GET _entry 1 _path)
    get_target_property(_test ${_target} ZO_TEST_CODE)
    if(NOT _test)
      continue()
    endif()
    set_source_files_properties(${_path} TARGET_DIRECTORY ${_target} PROPERTIES
      COMPILE_OPTIONS -O1 SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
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
