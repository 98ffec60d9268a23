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

# zo_add_test(<name> SOURCES ... [LIBS ...]): one GoogleTest program registered with CTest.
function(zo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE platform platform_testsupport GTest::gtest ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZO_DRIVER_BUILD_DIR=${ZO_DRIVER_DIR}")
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
