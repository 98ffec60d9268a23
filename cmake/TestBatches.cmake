# Run after a test program is linked (cmake -P, from zo_add_test when ZO_CTEST_BATCH is a
# number): lists the program's GoogleTest tests and writes CTEST_FILE, which registers them with
# CTest in batches of BATCH consecutive tests, each batch one CTest test that runs the program
# once with a filter naming its tests: "<program>.batch<k>". A batch pays the start of its
# process (loading the libraries, the instrumented build's shadow memory, the program's fresh
# machine) once instead of once per test. A failing test is named by GoogleTest's
# "[  FAILED  ]" lines in the batch's output; a crash by the last "[ RUN      ]" line.
#   -DPROGRAM=<path> -DNAME=<program> -DCTEST_FILE=<file> -DBATCH=<n>
#   -DWORKING_DIRECTORY=<dir> -DENVIRONMENT=<VAR=value> [-DLABELS=<labels>] -DTIMEOUT=<seconds>
# A test GoogleTest skips (GTEST_SKIP) passes with its batch, which lists it as skipped: a
# batch's output cannot mark one of its tests skipped in CTest without hiding a failure of
# another.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE _output
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed (${_result}):\n${_output}")
endif()

# "Suite." lines, then "  test" lines; parameterised and typed ones end in "# ..." comments.
string(REPLACE ";" "\\;" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
set(_tests)
set(_suite "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^  ([^ ]+)( +#.*)?$" AND NOT _suite STREQUAL "")
    list(APPEND _tests "${_suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

set(_script "")
list(LENGTH _tests _count)
set(_batch 0)
set(_filter "")
set(_in_batch 0)
set(_index 0)
foreach(_test IN LISTS _tests)
  if(_filter STREQUAL "")
    set(_filter "${_test}")
  else()
    string(APPEND _filter ":${_test}")
  endif()
  math(EXPR _in_batch "${_in_batch} + 1")
  math(EXPR _index "${_index} + 1")
  if(_in_batch EQUAL BATCH OR _index EQUAL _count)
    math(EXPR _batch "${_batch} + 1")
    set(_name "${NAME}.batch${_batch}")
    string(APPEND _script
      "add_test([==[${_name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_filter}]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " ENVIRONMENT [==[${ENVIRONMENT}]==]")
    if(LABELS)
      string(APPEND _script " LABELS [==[${LABELS}]==]")
    endif()
    string(APPEND _script ")\n")
    set(_filter "")
    set(_in_batch 0)
  endif()
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no tests")
endif()
file(WRITE "${CTEST_FILE}" "${_script}")
