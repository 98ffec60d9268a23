# The environment every test sees, whatever the machine and the user have set: CTest reads
# <build>/TestEnvironment.cmake when it starts (the build folder's TEST_INCLUDE_FILES), so every
# test it runs and every program a test starts inherits it; the test command's scripts source
# <build>/test-environment.sh, the same settings, for the programs they run themselves (the
# fuzz targets, the ThreadSanitizer tests).
#
# The fonts: exactly the project's (platform/testsupport/fonts/fonts.conf), whatever else the
# machine has installed. The caches (the font catalog's and its glyphs', fontconfig's own): in
# the folder of the build's test machines, which every test process of the build shares and
# which the test command removes with the machines, never in the user's ~/.cache.
# fontconfig's other variables would place another configuration, and a named catalog cache
# would be shared with the user's own processes.
# The password verifiers' derivation: the platform's BCrypt.dll derives at most about a
# thousand rounds (ZO_TEST_PBKDF2_SPAN; the stored verifiers keep their real count), so the
# tests that set and check passwords do not spend their time deriving.
set(_zo_test_set
  "FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/platform/testsupport/fonts/fonts.conf"
  "XDG_CACHE_HOME=${ZO_TEST_MACHINES_DIR}/cache"
  "ZO_TEST_PBKDF2_SPAN=1000")
set(_zo_test_unset FONTCONFIG_PATH FONTCONFIG_SYSROOT ZO_FONT_CACHE)

set(_zo_ctest "# Made by cmake/TestEnvironment.cmake.\n")
set(_zo_sh "# Made by cmake/TestEnvironment.cmake; sourced by the test command's scripts.\n")
foreach(_zo_pair IN LISTS _zo_test_set)
  string(FIND "${_zo_pair}" "=" _zo_eq)
  string(SUBSTRING "${_zo_pair}" 0 ${_zo_eq} _zo_name)
  math(EXPR _zo_eq "${_zo_eq} + 1")
  string(SUBSTRING "${_zo_pair}" ${_zo_eq} -1 _zo_value)
  string(APPEND _zo_ctest "set(ENV{${_zo_name}} [==[${_zo_value}]==])\n")
  string(APPEND _zo_sh "export ${_zo_name}='${_zo_value}'\n")
endforeach()
foreach(_zo_name IN LISTS _zo_test_unset)
  string(APPEND _zo_ctest "unset(ENV{${_zo_name}})\n")
  string(APPEND _zo_sh "unset ${_zo_name}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/TestEnvironment.cmake "${_zo_ctest}")
file(WRITE ${CMAKE_BINARY_DIR}/test-environment.sh "${_zo_sh}")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/TestEnvironment.cmake)
