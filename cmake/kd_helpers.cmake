# kd_add_gtest(<name> SOURCES <files...> LIBS <libs...>)
# Builds one GoogleTest program, with the shared test support
# (tests/support), and registers each of its tests with CTest.
# On Windows only the programs that KD_WINDOWS_TESTS names are built and
# registered; the others stay out of the build.
function(kd_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 AND NOT name IN_LIST KD_WINDOWS_TESTS)
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kd_test_support GTest::gmock GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kd_test_support GTest::gmock GTest::gtest_main)
  # A program under Wine may take seconds to list its tests on a busy machine.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "KD_BUILD_DIR=${KD_TEST_PATH_PREFIX}${CMAKE_BINARY_DIR}")
endfunction()

# kd_add_fuzzer(<name> SOURCES <files...> LIBS <libs...>)
function(kd_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY KD_FUZZERS ${name})
endfunction()

# Adds every immediate subfolder of the current folder that has its own
# CMakeLists.txt, so that new homes need no edit here.
function(kd_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kd_add_import_library(<target> <def file>)
# On Windows: <target> links against the DLL that <def file> describes,
# through an import library made from it (the DLL itself comes from outside,
# as the real sync manager's libraries do).
function(kd_add_import_library target def)
  set(implib ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.dll.a)
  add_custom_command(OUTPUT ${implib}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-lib ${implib}
    DEPENDS ${def} VERBATIM)
  add_custom_target(${target}_import_library DEPENDS ${implib})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${implib})
  target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(${target} ${target}_import_library)
endfunction()

# kd_string_resources(<target> TABLE <strings.cpp> IDS <ids.h>)
# On Windows: the module's string table (its {ID, CP1252("...")} entries, a
# text possibly split into adjacent literals over several lines) also
# becomes the module's RT_STRING resources, so that the system's LoadStringA
# finds the very texts the class library's tables hold. The ids are read
# from the header in any of the forms the modules write them: "#define ID 1",
# "ID = 1," of an enum, "constexpr UINT ID = 1;". The texts are written once,
# in the table; this makes the resource script from it whenever either file
# changes, and stops when an entry of the table is not understood.
function(kd_string_resources target)
  cmake_parse_arguments(ARG "" "TABLE;IDS" "" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_TABLE} ${ARG_IDS})
  file(READ ${ARG_IDS} ids)
  string(REGEX MATCHALL "[A-Z][A-Z_0-9]*[ \t]+=?[ \t]*[0-9]+" defines "${ids}")
  foreach(define ${defines})
    string(REGEX REPLACE "^([A-Z][A-Z_0-9]*)[ \t]+=?[ \t]*([0-9]+)$" "\\1;\\2" pair "${define}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    set(id_${name} ${value})
  endforeach()
  # A text may hold ';', which would split a CMake list: it is carried as a
  # control character no text holds until the script is written.
  string(ASCII 1 semicolon)
  file(READ ${ARG_TABLE} table)
  string(REPLACE ";" "${semicolon}" table "${table}")
  set(literal "\"[^\"]*\"")
  string(REGEX MATCHALL "{[A-Z][A-Z_0-9]*,[ \n]*CP1252\\(${literal}([ \n]*${literal})*\\)}" entries "${table}")
  string(REGEX MATCHALL "CP1252\\(" openings "${table}")
  list(LENGTH entries found)
  list(LENGTH openings written)
  if(found EQUAL 0 OR NOT found EQUAL written)
    message(FATAL_ERROR "kd_string_resources: ${written} texts in ${ARG_TABLE}, ${found} of them understood")
  endif()
  # Spanish (modern sort), the language of every text of the system.
  set(script "#pragma code_page(65001)\nLANGUAGE 10, 3\nSTRINGTABLE\nBEGIN\n")
  foreach(entry ${entries})
    string(REGEX REPLACE "^{([A-Z][A-Z_0-9]*),[ \n]*CP1252\\((.*)\\)}$" "\\1;\\2" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 text)
    if(NOT DEFINED id_${name})
      message(FATAL_ERROR "kd_string_resources: ${name} is not defined in ${ARG_IDS}")
    endif()
    # A resource script joins no adjacent literals.
    string(REGEX REPLACE "\"[ \n]*\"" "" text "${text}")
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(APPEND script "  ${id_${name}} ${text}\n")
  endforeach()
  string(APPEND script "END\n")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_strings.rc)
  file(WRITE ${rc}.new "${script}")
  file(COPY_FILE ${rc}.new ${rc} ONLY_IF_DIFFERENT)
  target_sources(${target} PRIVATE ${rc})
endfunction()
